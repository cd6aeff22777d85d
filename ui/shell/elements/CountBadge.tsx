interface CountBadgeProps {
  count: number;
  max?: number;
  className?: string;
}

export function countBadgeText(count: number, max = 99): string | null {
  if (count <= 0) return null;
  return count <= max ? String(count) : `${max}+`;
}

export function CountBadge({ count, max = 99, className = '' }: CountBadgeProps) {
  const text = countBadgeText(count, max);
  if (text === null) return null;
  return (
    <span
      className={`inline-flex h-[18px] min-w-[18px] items-center justify-center rounded-full bg-accent px-1.5 text-[11px] leading-none font-semibold text-white tabular-nums ${className}`}
    >
      {text}
    </span>
  );
}
