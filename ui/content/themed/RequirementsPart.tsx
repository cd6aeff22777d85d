import { forwardRef } from 'react';
import { useTranslation } from 'react-i18next';
import { crimsonArt } from '../art';
import { formatLabelled } from '../../i18n/formats';
import { requirementTiersFor, type RequirementTier } from './requirements';

const tones: Record<RequirementTier['tone'], { background: string; glowOpacity: number }> = {
  neutral: { background: 'linear-gradient(180deg, rgb(255 255 255 / 0.07), rgb(255 255 255 / 0.02))', glowOpacity: 0.4 },
  cool: { background: 'linear-gradient(180deg, rgb(74 123 255 / 0.16), rgb(74 123 255 / 0.03))', glowOpacity: 1 },
  accent: { background: 'linear-gradient(180deg, rgb(224 58 62 / 0.35), rgb(224 58 62 / 0.06))', glowOpacity: 1 },
};

function TierCard({ tier }: { tier: RequirementTier }) {
  const tone = tones[tier.tone];
  return (
    <article className="relative w-[251px] shrink-0">
      <img
        src={crimsonArt.glow[tier.tone]}
        alt=""
        aria-hidden
        className="pointer-events-none absolute -inset-16 size-[calc(100%+128px)] max-w-none"
        style={{ opacity: tone.glowOpacity * 0.5 }}
      />
      <div className="relative h-full rounded-2xl border border-white/10 p-5 backdrop-blur-sm" style={{ background: tone.background }}>
        <h3 className="mb-4 font-display text-[13px] font-bold tracking-[0.12em] text-white uppercase">{tier.title}</h3>
        <dl className="space-y-2.5">
          {tier.items.map((item) => (
            <div key={item.label}>
              <dt className="text-[11px] font-semibold tracking-wide text-white/55 uppercase">{formatLabelled(item.label, '').trimEnd()}</dt>
              <dd className="text-[13px] leading-snug text-white/90">{item.value}</dd>
            </div>
          ))}
        </dl>
      </div>
    </article>
  );
}

/** The three built-in configuration tiers, side by side. */
export const RequirementsPart = forwardRef<HTMLElement>(function RequirementsPart(_props, ref) {
  const { t, i18n } = useTranslation();
  return (
    <section
      ref={ref}
      aria-labelledby="themed-requirements"
      className="relative bg-cover bg-center px-[75px] py-24"
      style={{ backgroundImage: `url(${crimsonArt.requirementsBackdrop})` }}
    >
      <div className="mb-14 flex flex-col items-center gap-3">
        <h2 id="themed-requirements" className="font-display text-3xl font-bold tracking-wide text-white uppercase">
          {t('bc.home.requirements')}
        </h2>
        <img src={crimsonArt.dividerOrnament} alt="" aria-hidden className="h-6 w-80" />
      </div>
      <div className="flex items-stretch justify-center gap-[69px]">
        {requirementTiersFor(i18n.language).map((tier) => (
          <TierCard key={tier.title} tier={tier} />
        ))}
      </div>
    </section>
  );
});
