// PlayMaker state machines: entering states, running their actions and following events.
import type { FxFsm, FxFsmState, FxValue } from '../pack/types';
import { reportOnce } from '../report';
import { FINISHED, RUNNING, startAction, type ActionRunner } from './actions';
import type { FxInstance } from './instance';

/** Transitions allowed within one update or send before a machine counts as looping. */
export const TRANSITION_LIMIT = 1000;

export class FsmRun {
  state: FxFsmState | null = null;
  /** Running actions of the current state; null while the machine rests. */
  runners: ActionRunner[] | null = null;
  readonly variables: Map<string, FxValue>;
  /** Stopped for good after looping. */
  stopped = false;

  constructor(
    readonly inst: FxInstance,
    readonly node: number,
    readonly def: FxFsm,
  ) {
    this.variables = new Map(Object.entries(def.variables));
  }

  /** Takes the machine's global transition for `event`, if it has one. */
  sendGlobal(event: string): void {
    const target = this.def.globalTransitions.get(event);
    if (target !== undefined && !this.stopped) this.follow(target);
  }

  tick(): void {
    if (this.stopped || !this.runners) return;
    const event = this.tickRunners();
    if (event !== null) this.fire(event);
  }

  // Runs the current actions once: the first event reported wins; all done means FINISHED.
  private tickRunners(): string | null {
    const runners = this.runners;
    if (!runners || runners.length === 0) return null;
    let allDone = true;
    for (const runner of runners) {
      const outcome = runner.tick();
      if (typeof outcome === 'string') return outcome;
      if (outcome === RUNNING) allDone = false;
    }
    if (!allDone) return null;
    this.runners = null;
    return FINISHED;
  }

  // The current state's transition for the event, else the machine's global one.
  private target(event: string): string | undefined {
    return this.state?.transitions.get(event) ?? this.def.globalTransitions.get(event);
  }

  private fire(event: string): void {
    const target = this.target(event);
    if (target === undefined) {
      this.runners = null;
      return;
    }
    this.follow(target);
  }

  // Enters `name` and keeps following the events its actions report at once.
  private follow(name: string): void {
    let next: string | undefined = name;
    while (next !== undefined) {
      this.inst.transitions += 1;
      if (this.inst.transitions > TRANSITION_LIMIT) {
        this.stopped = true;
        this.state = null;
        this.runners = null;
        const path = this.inst.pack.nodes[this.node]!.path;
        reportOnce(
          `fsm-loop:${this.inst.pack.name}:${this.node}`,
          `машина состояний ${this.inst.pack.name}/${path} зациклилась и остановлена`,
        );
        return;
      }
      const event = this.enter(next);
      if (event === null) return;
      next = this.target(event);
      if (next === undefined) this.runners = null;
    }
  }

  // Starts the state's enabled actions and ticks them once; answers the event to follow, if any.
  private enter(name: string): string | null {
    this.state = this.def.states.find((s) => s.name === name) ?? null;
    this.runners = null;
    if (!this.state) return null;
    const runners: ActionRunner[] = [];
    for (const action of this.state.actions) if (action.enabled) runners.push(startAction(action, this));
    if (runners.length === 0) return FINISHED;
    this.runners = runners;
    return this.tickRunners();
  }
}
