import type { HubMessage, ViewMessage } from './feed-hub';
import { FeedView } from './power-log-feed';

/** A view's end of the hub's message port. */
export interface ViewPort {
  postMessage(message: ViewMessage): void;
  onmessage: ((event: { data: HubMessage }) => void) | null;
}

/**
 * The published values of the shared feed in this document. The document runs the commands the hub
 * asks for (`run`) and answers them; `errorText` turns the hub's failure into the message shown.
 */
export function sharedFeedView(
  port: ViewPort,
  run: (name: string, args: Record<string, unknown>) => Promise<unknown>,
  errorText: (error: unknown) => string,
): FeedView {
  const view = new FeedView();
  port.onmessage = ({ data }) => {
    switch (data.kind) {
      case 'values':
        view.publish(data.values);
        break;
      case 'failed':
        view.error.value = errorText(new Error(data.message));
        break;
      case 'recovered':
        view.error.value = '';
        break;
      case 'command':
        run(data.name, data.args).then(
          (ok) => port.postMessage({ kind: 'answer', id: data.id, ok }),
          (error: unknown) =>
            port.postMessage({
              kind: 'answer',
              id: data.id,
              error: error instanceof Error ? error.message : String(error),
            }),
        );
        break;
    }
  };
  return view;
}
