import type { PresenceState } from '../../api/records';
import { avatarGradient, initials } from './seed';

const presenceColour: Record<PresenceState, string> = {
  ONLINE: 'bg-success',
  IN_GAME: 'bg-accent',
  OFFLINE: 'bg-ink-faint',
};

const presenceLabel: Record<PresenceState, string> = { ONLINE: 'online', IN_GAME: 'in game', OFFLINE: 'offline' };

interface AvatarProps {
  name: string;
  image?: string | null;
  presence?: PresenceState;
  /** Pixel size of the square. */
  size?: number;
  className?: string;
}

export function Avatar({ name, image, presence, size = 32, className = '' }: AvatarProps) {
  const dot = Math.max(8, Math.round(size * 0.3));
  return (
    <span className={`relative inline-flex shrink-0 ${className}`} style={{ width: size, height: size }}>
      {image ? (
        <img src={image} alt="" className="size-full rounded-full object-cover" draggable={false} />
      ) : (
        <span
          aria-hidden
          className="flex size-full items-center justify-center rounded-full font-semibold text-white select-none"
          style={{ background: avatarGradient(name), fontSize: Math.max(10, size * 0.38) }}
        >
          {initials(name)}
        </span>
      )}
      {presence ? (
        <span
          data-presence={presenceLabel[presence]}
          className={`absolute right-0 bottom-0 rounded-full ring-2 ring-surface ${presenceColour[presence]}`}
          style={{ width: dot, height: dot }}
        />
      ) : null}
    </span>
  );
}

interface AvatarStackProps {
  people: { id: string; name: string; image?: string | null }[];
  size?: number;
  title?: string;
}

/** At most three avatars, then "+N" for the rest. */
export function AvatarStack({ people, size = 24, title }: AvatarStackProps) {
  const shown = people.slice(0, 3);
  const rest = people.length - shown.length;
  return (
    <span className="flex items-center" title={title}>
      {shown.map((person, index) => (
        <Avatar
          key={person.id}
          name={person.name}
          image={person.image ?? null}
          size={size}
          className={`rounded-full ring-2 ring-surface ${index > 0 ? '-ml-2' : ''}`}
        />
      ))}
      {rest > 0 ? (
        <span
          className="-ml-2 flex items-center justify-center rounded-full bg-surface-raised text-[11px] font-semibold text-ink-muted ring-2 ring-surface"
          style={{ width: size, height: size }}
        >
          +{rest}
        </span>
      ) : null}
    </span>
  );
}
