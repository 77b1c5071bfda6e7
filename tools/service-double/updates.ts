// The double's update service: the release manifest at "/<install>/api/app/update/<target>/<arch>/<version>"
// and the package at "/<install>/downloads/<name>". A test publishes a release (a package and its
// signature, good or bad) and may have the download cut off part-way.
import type { IncomingMessage, ServerResponse } from 'node:http';
import type { Install } from './fixtures';

export interface UpdateRelease {
  version: string;
  package: Buffer;
  /** The minisign signature file's text ("" for none). */
  signature: string;
  date?: string;
  notes?: string;
  /** The language of `notes`; left out of the manifest when not given. */
  notesLang?: string;
  /** The size the manifest states (the package's own by default; null leaves it out). */
  size?: number | null;
  /** Ends the download's connection after this many bytes. */
  cutAfter?: number;
}

export interface UpdateCheck {
  install: Install;
  /** Below the API base, query included. */
  path: string;
}

const CHECK = /^\/(ru|intl)\/api\/app\/update\/([\w-]+)\/([\w-]+)\/([\w.+-]+)$/;
const DOWNLOAD = /^\/(ru|intl)\/downloads\/([\w.+-]+\.tar\.gz)$/;

function newer(offered: string, running: string): boolean {
  const parts = (version: string) => version.split(/[.-]/).map((part) => Number.parseInt(part, 10) || 0);
  const [a, b] = [parts(offered), parts(running)];
  for (let i = 0; i < Math.max(a.length, b.length); i += 1) {
    if ((a[i] ?? 0) !== (b[i] ?? 0)) return (a[i] ?? 0) > (b[i] ?? 0);
  }
  return false;
}

export class UpdateService {
  /** The release offered to older versions, or none (every version is current). */
  latest: UpdateRelease | null = null;
  readonly checks: UpdateCheck[] = [];
  /** Downloads started, by package name. */
  readonly downloads: string[] = [];

  constructor(private readonly origin: () => string) {}

  /** Answers the update paths; false for every other request. */
  serve(request: IncomingMessage, response: ServerResponse): boolean {
    const url = new URL(request.url ?? '/', 'http://double.invalid');
    const check = CHECK.exec(url.pathname);
    if (check && request.method === 'GET') {
      const [, install, target, arch, running] = check as unknown as [
        string,
        Install,
        string,
        string,
        string,
      ];
      this.checks.push({ install, path: url.pathname.slice(`/${install}/api`.length) + url.search });
      const release = this.latest;
      if (!release || !newer(release.version, running)) {
        response.writeHead(204).end();
        return true;
      }
      const size = release.size === undefined ? release.package.length : release.size;
      const manifest = {
        version: release.version,
        date: release.date ?? '2026-12-01T09:00:00Z',
        ...(release.notes !== undefined ? { body: release.notes } : {}),
        ...(release.notesLang !== undefined ? { notesLang: release.notesLang } : {}),
        url: `${this.origin()}/${install}/downloads/vantrel-${release.version}-${target}-${arch}.tar.gz`,
        signature: release.signature,
        ...(size !== null ? { size } : {}),
      };
      response.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify(manifest));
      return true;
    }
    const download = DOWNLOAD.exec(url.pathname);
    if (download && request.method === 'GET') {
      const release = this.latest;
      if (!release || !download[2]!.startsWith(`vantrel-${release.version}-`)) {
        response.writeHead(404).end();
        return true;
      }
      this.downloads.push(download[2]!);
      response.writeHead(200, {
        'Content-Type': 'application/gzip',
        'Content-Length': String(release.package.length),
      });
      if (release.cutAfter === undefined) {
        response.end(release.package);
      } else {
        response.write(release.package.subarray(0, release.cutAfter), () => response.destroy());
      }
      return true;
    }
    return false;
  }
}
