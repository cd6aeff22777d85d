// Tickets in the real launcher: an image dropped onto the composer is uploaded
// from the app's own origin, shown under its content policy and sent; closing the
// ticket asks the native modal question before anything reaches the service.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { artifacts, clickButton, managedDesktopForSuite, screenText, signedInMarker, withLauncher } from '../support/launcherSession.mjs';
import { gradientPng } from '../support/pngImage.mjs';
import { waitFor } from '../support/processes.mjs';
import { receivedRequests, resetService } from '../support/service.mjs';
import { captureLauncherWindow } from '../support/windowCapture.mjs';
import { startWindowManager } from '../support/windowManager.mjs';

const suite = managedDesktopForSuite({ before, after, resetService, startWindowManager });

/** Drops the image onto the composer as a file dragged from the desktop would arrive. */
const dropImage = `
  const [base64, name] = arguments;
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const transfer = new DataTransfer();
  transfer.items.add(new File([bytes], name, { type: 'image/png' }));
  const target = document.querySelector('form[data-composer]');
  target.dispatchEvent(new DragEvent('dragover', { bubbles: true, cancelable: true, dataTransfer: transfer }));
  target.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
  return true;`;

/** Types into the composer the way React sees typing. */
const typeReply = `
  const area = document.querySelector('form[data-composer] textarea');
  Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(area, arguments[0]);
  area.dispatchEvent(new Event('input', { bubbles: true }));
  return true;`;

const loadedImages = (scope) => `return [...document.querySelectorAll('${scope} img')].filter((i) => i.complete && i.naturalWidth > 0).length`;

/** The modal question the launcher shows for the page's confirm(): a second top level, transient for the main window. */
function nativeQuestion(env) {
  const ids = spawnSync('xdotool', ['search', '--onlyvisible', '--name', '^Kestrova Launcher$'], { env, encoding: 'utf8' }).stdout.split('\n').filter(Boolean);
  return ids.find((id) => /WM_TRANSIENT_FOR\(WINDOW\): window id/.test(spawnSync('xprop', ['-id', id, 'WM_TRANSIENT_FOR'], { env, encoding: 'utf8' }).stdout));
}

test('attaches a dropped image, sends it, and closes the ticket only after the native question', async () => {
  const { desktop } = suite;
  await withLauncher(desktop, async (launcher) => {
    await waitFor(async () => (await launcher.execute(screenText)).includes('Bon retour'), { what: 'the sign-in screen' });
    assert.equal(await launcher.execute(clickButton('Se connecter avec Discord')), true);
    await waitFor(() => launcher.execute(signedInMarker), { timeoutMs: 30000, what: 'the signed-in layout' });

    await launcher.execute(`location.hash = '#/tickets/tkt-1038'; return true;`);
    await waitFor(() => launcher.execute(`return document.querySelector('form[data-composer]') !== null`), { what: 'the composer' });
    await launcher.execute(dropImage, [gradientPng(240, 160).toString('base64'), 'capture-jeu.png']);
    await waitFor(() => launcher.execute(loadedImages('form[data-composer]')).then((n) => n === 1), { what: 'the attached thumbnail' });
    assert.ok((await launcher.execute(screenText)).includes('Images (1/4)'));
    await launcher.execute(typeReply, ['Voici la capture du bug.']);
    assert.equal(await launcher.execute(clickButton('Envoyer')), true);
    await waitFor(() => launcher.execute(loadedImages('ol[aria-live]')).then((n) => n === 1), { what: 'the sent image in the thread' });
    assert.ok((await launcher.execute(screenText)).includes('Voici la capture du bug.'));
    assert.ok((await receivedRequests()).includes('POST /tickets/uploads'));
    await sleep(500);
    captureLauncherWindow(desktop.env, `${artifacts}tickets-launcher-thread.png`);

    // The sent image opens in the system browser, from the development service as from production.
    assert.equal(await launcher.execute(`document.querySelector('ol[aria-live] button[title="capture-jeu.png"]').click(); return true;`), true);
    const browserLog = join(desktop.home, 'fake-browser.log');
    const opened = await waitFor(() => existsSync(browserLog) && /^open (\S+\/capture-jeu\.png)$/m.exec(readFileSync(browserLog, 'utf8'))?.[1], { what: 'the attachment in the browser' });
    const attachment = await fetch(opened);
    assert.deepEqual([attachment.status, attachment.headers.get('content-type')], [200, 'image/png']);

    // confirm() blocks the page until answered: click from a timer so the driver's call returns first,
    // and send it no command while the question is open.
    await launcher.execute(`setTimeout(() => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Fermer le ticket').click(), 0); return true;`);
    const question = await waitFor(() => nativeQuestion(desktop.env), { what: 'the native question' });
    spawnSync('import', ['-window', 'root', `${artifacts}tickets-launcher-close-question.png`], { env: desktop.env });
    assert.ok(!(await receivedRequests()).includes('POST /tickets/tkt-1038/close'), 'nothing is sent before the answer');
    // The question's buttons share its bottom row, cancel on the left and OK on the right: press OK.
    const geometry = spawnSync('xdotool', ['getwindowgeometry', '--shell', question], { env: desktop.env, encoding: 'utf8' }).stdout;
    const size = Object.fromEntries([...geometry.matchAll(/^(WIDTH|HEIGHT)=(\d+)$/gm)].map(([, key, value]) => [key, Number(value)]));
    spawnSync('xdotool', ['mousemove', '--window', question, String(Math.round(size.WIDTH * 0.75)), String(size.HEIGHT - 12), 'click', '1'], { env: desktop.env });
    await waitFor(() => !nativeQuestion(desktop.env), { what: 'the question to close' });
    await waitFor(async () => (await launcher.execute(screenText)).includes('Ce ticket est fermé. Ouvre un nouveau ticket si besoin.'), { what: 'the closed ticket' });
    assert.ok((await receivedRequests()).includes('POST /tickets/tkt-1038/close'));
  });
});
