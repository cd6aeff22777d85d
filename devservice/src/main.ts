import { startServer } from './index.ts';
import { parseCommandLine } from './options.ts';

const parsed = parseCommandLine(process.argv.slice(2), process.env);
if (parsed.kind === 'help') {
  console.log(parsed.text);
  process.exit(0);
}
if (parsed.kind === 'error') {
  console.error(parsed.text);
  process.exit(2);
}

try {
  const running = await startServer(parsed.options);
  const { options } = running.service.ctx;
  // First line of output: the address, for scripts that start the service on port 0.
  console.log(`Service communautaire Kestrova (simulation) à l'écoute : ${running.url}`);
  // Test helpers read the control token from this line; nothing else on the machine learns it.
  if (options.testControl) console.log(`Contrôle de test actif sous ${running.url}/__test/ (jeton : ${options.controlToken})`);
  const stop = () => {
    void running.close().then(() => process.exit(0));
  };
  process.once('SIGINT', stop);
  process.once('SIGTERM', stop);
} catch (error) {
  console.error(`Démarrage impossible : ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
}
