import { SeededArt } from './SeededArt';

interface ServerLogoProps {
  name: string;
  image?: string | null;
  size?: number;
  className?: string;
}

export function ServerLogo({ name, image, size = 32, className = '' }: ServerLogoProps) {
  const style = { width: size, height: size };
  if (image) {
    return <img src={image} alt="" style={style} className={`shrink-0 rounded-lg object-cover ${className}`} draggable={false} />;
  }
  return (
    <span style={style} className={`inline-flex shrink-0 ${className}`}>
      <SeededArt
        seed={name}
        label={name.charAt(0).toUpperCase()}
        className="size-full rounded-lg"
        labelClassName={size >= 48 ? 'text-xl' : 'text-sm'}
      />
    </span>
  );
}
