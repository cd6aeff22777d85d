import { useTranslation } from 'react-i18next';

/** The element both skins give their page area, so the keyboard can jump past the navigation. */
export const mainContentId = 'main-content';

/** First tab stop of the frame: hidden until focused, it moves focus to the page. */
export function SkipLink() {
  const { t } = useTranslation();
  return (
    <a
      href={`#${mainContentId}`}
      onClick={(event) => {
        // Focus, not the address: the router owns the location.
        event.preventDefault();
        document.getElementById(mainContentId)?.focus();
      }}
      className="fixed top-2 left-2 z-[100] -translate-y-16 rounded-lg bg-accent px-3 py-2 text-sm font-semibold text-white shadow-lg transition-transform focus-visible:translate-y-0 focus-visible:outline-none"
    >
      {t('common.skipToContent')}
    </a>
  );
}
