// Renders chime.wav, the notification sound: two triangle notes (880 Hz, then
// 1318.5 Hz 110 ms later), each rising to full within 12 ms and decaying
// exponentially to 0.001 at 450 ms, cut at 500 ms. Run: node renderChime.mjs
import { writeFileSync } from 'node:fs';

const rate = 22050;
const scale = 0.45; // the two notes overlap; the player applies the rest of the gain
const notes = [
  { frequency: 880, start: 0.01 },
  { frequency: 1318.5, start: 0.12 },
];
const length = Math.ceil((notes.at(-1).start + 0.5) * rate);

const triangle = (phase) => 4 * Math.abs(phase - Math.floor(phase + 0.5)) - 1;
function envelope(t) {
  if (t < 0 || t >= 0.5) return 0;
  if (t < 0.012) return t / 0.012;
  return Math.min(1, Math.exp((Math.log(0.001) * (t - 0.012)) / (0.45 - 0.012)));
}

const samples = new Int16Array(length);
for (let i = 0; i < length; i += 1) {
  const time = i / rate;
  let value = 0;
  for (const { frequency, start } of notes) value += triangle((time - start) * frequency) * envelope(time - start);
  samples[i] = Math.round(Math.max(-1, Math.min(1, value * scale)) * 32767);
}

const header = Buffer.alloc(44);
header.write('RIFF', 0);
header.writeUInt32LE(36 + samples.byteLength, 4);
header.write('WAVE', 8);
header.write('fmt ', 12);
header.writeUInt32LE(16, 16);
header.writeUInt16LE(1, 20); // PCM
header.writeUInt16LE(1, 22); // mono
header.writeUInt32LE(rate, 24);
header.writeUInt32LE(rate * 2, 28);
header.writeUInt16LE(2, 32);
header.writeUInt16LE(16, 34);
header.write('data', 36);
header.writeUInt32LE(samples.byteLength, 40);
writeFileSync(new URL('./chime.wav', import.meta.url), Buffer.concat([header, Buffer.from(samples.buffer)]));
