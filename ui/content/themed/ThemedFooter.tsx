import { useTranslation } from 'react-i18next';
import { Link } from 'react-router-dom';
import { crimsonArt } from '../art';

interface FooterEntry {
  key: string;
  to?: string;
}

const columns: { title: string; entries: FooterEntry[] }[] = [
  {
    title: 'bc.footer.information',
    entries: [{ key: 'bc.footer.about' }, { key: 'bc.footer.news', to: '/patch-notes' }, { key: 'bc.footer.credits' }, { key: 'bc.footer.team' }],
  },
  {
    title: 'bc.footer.legal',
    entries: [{ key: 'bc.footer.notice' }, { key: 'bc.footer.privacy' }, { key: 'bc.footer.terms' }, { key: 'bc.footer.support', to: '/tickets/new' }],
  },
];

export function ThemedFooter() {
  const { t } = useTranslation();
  return (
    <footer className="border-t border-white/[0.06] bg-black/60 px-[150px] pt-12 pb-8">
      <div className="flex gap-24">
        <img src={crimsonArt.footerCrest} alt="" aria-hidden className="size-14 opacity-80" />
        {columns.map((column) => (
          <div key={column.title}>
            <h2 className="mb-3 font-display text-xs font-bold tracking-[0.14em] text-white uppercase">{t(column.title)}</h2>
            <ul className="space-y-2 text-[13px]">
              {column.entries.map((entry) => (
                <li key={entry.key}>
                  {/* Only entries with a page look and act like links; the others read as plain text. */}
                  {entry.to ? (
                    <Link to={entry.to} className="text-white/80 underline decoration-white/25 underline-offset-4 transition-colors hover:text-accent hover:decoration-accent">
                      {t(entry.key)}
                    </Link>
                  ) : (
                    <span className="cursor-default text-white/40">{t(entry.key)}</span>
                  )}
                </li>
              ))}
            </ul>
          </div>
        ))}
      </div>
      <p className="mt-10 border-t border-white/[0.06] pt-5 text-xs text-white/35">{t('bc.footer.copyright')}</p>
    </footer>
  );
}
