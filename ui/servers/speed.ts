export interface SpeedSample {
  at: number;
  bytes: number;
}

export interface SpeedReading {
  speed: number;
  sample: SpeedSample;
}

const sampleIntervalMs = 500;

/**
 * Samples the rate at most every half second and smooths it, so the remaining
 * time shown does not jump with every progress event.
 */
export function nextSpeed(speed: number, sample: SpeedSample, now: number, doneBytes: number): SpeedReading {
  const elapsedMs = now - sample.at;
  if (elapsedMs < sampleIntervalMs) return { speed, sample };
  const rate = Math.max(0, doneBytes - sample.bytes) / (elapsedMs / 1000);
  return { speed: speed === 0 ? rate : 0.7 * speed + 0.3 * rate, sample: { at: now, bytes: doneBytes } };
}
