import { renderToStaticMarkup } from 'react-dom/server';
import { I18nextProvider } from 'react-i18next';
import { defaultLauncherAppearance } from '../../api/records';
import { createTranslator, type Language } from '../../i18n/translator';
import { LoginScreenView } from '../LoginScreen';

const inert = () => undefined;

/** The signed-out sign-in screen as the interface renders it, in one language, over the generated art. */
export function signInMarkup(language: Language): string {
  return renderToStaticMarkup(
    <I18nextProvider i18n={createTranslator(language)}>
      <LoginScreenView
        status="anonymous"
        error={null}
        appearance={defaultLauncherAppearance}
        onLogin={inert}
        onReopenBrowser={inert}
        onCancel={inert}
      />
    </I18nextProvider>,
  );
}

export { loadInterface } from './signInPrepaint';
