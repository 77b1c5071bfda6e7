// Test helper: collects the debug notes written during each test.
import { afterEach, beforeEach } from 'vitest';
import { setReportSink } from '../report';

export function captureReports(): string[] {
  const lines: string[] = [];
  let previous: ReturnType<typeof setReportSink> | null = null;
  beforeEach(() => {
    lines.length = 0;
    previous = setReportSink((line) => lines.push(line));
  });
  afterEach(() => {
    if (previous) setReportSink(previous);
  });
  return lines;
}
