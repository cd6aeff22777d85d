// The notification chime: the embedded sound file played through one audio
// output, created on first use and resumed at every call. No audio device or a
// refused autoplay only silences it.
import chimeUrl from './chime.wav';

/** The file is rendered at 0.45 of full scale; this brings the notes to the 0.18 master gain. */
const playbackGain = 0.18 / 0.45;

let output: AudioContext | null = null;
let sound: Promise<AudioBuffer> | null = null;

async function play(): Promise<void> {
  output ??= new AudioContext();
  await output.resume();
  const context = output;
  sound ??= fetch(chimeUrl)
    .then((response) => response.arrayBuffer())
    .then((data) => context.decodeAudioData(data));
  const buffer = await sound.catch((error: unknown) => {
    sound = null;
    throw error;
  });
  const source = context.createBufferSource();
  const gain = context.createGain();
  gain.gain.value = playbackGain;
  source.buffer = buffer;
  source.connect(gain).connect(context.destination);
  source.start();
}

export function playChime(): void {
  try {
    play().catch(() => undefined);
  } catch {
    // No audio output in this environment.
  }
}
