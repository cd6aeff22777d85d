import { useTranslation } from 'react-i18next';
import { NavLink } from 'react-router-dom';

const tab = ({ isActive }: { isActive: boolean }) =>
  `rounded-lg px-3 py-1.5 text-[13px] font-medium transition-colors ${isActive ? 'bg-white/[0.08] text-ink' : 'text-ink-muted hover:bg-white/[0.04] hover:text-ink'}`;

/** The shop's two tabs in the page header: the shop itself (on its exact address only) and the history. */
export function ShopTabs() {
  const { t } = useTranslation();
  return (
    <nav className="flex items-center gap-1">
      <NavLink to="/shop" end className={tab}>
        {t('shop.nav.shop')}
      </NavLink>
      <NavLink to="/shop/history" end className={tab}>
        {t('shop.nav.history')}
      </NavLink>
    </nav>
  );
}
