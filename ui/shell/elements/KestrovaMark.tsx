/** The community's mark: a stylised K cut from a rounded square. */
export function KestrovaMark({ size = 28, className = '' }: { size?: number; className?: string }) {
  return (
    <svg width={size} height={size} viewBox="0 0 32 32" aria-hidden className={`shrink-0 ${className}`}>
      <defs>
        <linearGradient id="kestrova-mark" x1="0" y1="0" x2="1" y2="1">
          <stop offset="0" stopColor="var(--color-accent)" />
          <stop offset="1" stopColor="var(--color-accent-strong)" stopOpacity="0.75" />
        </linearGradient>
      </defs>
      <rect width="32" height="32" rx="9" fill="url(#kestrova-mark)" />
      <path d="M10.5 8.5v15M11 16.2 20.6 8.5M14.4 13.5l7.1 10" stroke="white" strokeWidth="3" strokeLinecap="round" fill="none" />
    </svg>
  );
}
