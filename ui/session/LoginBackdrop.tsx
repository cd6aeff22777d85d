import { useState } from 'react';
import type { LauncherAppearance } from '../api/records';
import { SeededArt } from '../shell/elements/SeededArt';
import { dragRegion } from '../shell/window/windowControls';

/** Fractions of the 520 px circle drawn over the generated art. */
const ringScales = [1, 0.74, 0.5, 0.28];

type ImageState = { url: string; loaded: boolean; failed: boolean };

function Rings() {
  return (
    <div aria-hidden data-generated-art className="absolute inset-0 flex items-center justify-center">
      <div className="relative size-[520px]">
        {/* The glow ends at 60 % of the corner distance of a box 40 % wider than the
            circle (309 px): its own box is that disc's square, with two stops. */}
        <div className="absolute inset-[-9.4%] bg-[radial-gradient(circle_closest-side,rgb(124_108_255/0.2),transparent)]" />
        {ringScales.map((scale, index) => (
          <div
            key={scale}
            className="absolute top-1/2 left-1/2 -translate-x-1/2 -translate-y-1/2 rounded-full border border-white/10"
            style={{
              width: `${scale * 100}%`,
              height: `${scale * 100}%`,
              background: index === ringScales.length - 1 ? 'radial-gradient(circle, rgb(255 255 255 / 0.06), transparent 70%)' : undefined,
            }}
          />
        ))}
      </div>
    </div>
  );
}

/** The right-hand side of the sign-in screen: the community's picture, or generated art with rings. */
export function LoginBackdrop({ appearance }: { appearance: LauncherAppearance }) {
  const url = appearance.loginImageUrl;
  const [image, setImage] = useState<ImageState | null>(null);
  const current = image?.url === url ? image : null;
  const showImage = url !== null && !current?.failed;

  return (
    <div {...dragRegion} data-testid="login-backdrop" className="relative min-w-0 flex-1 overflow-hidden bg-canvas">
      {showImage ? (
        <img
          src={url}
          alt=""
          draggable={false}
          onLoad={() => setImage({ url, loaded: true, failed: false })}
          onError={() => setImage({ url, loaded: false, failed: true })}
          className="pointer-events-none absolute inset-0 size-full object-cover transition-opacity duration-700 ease-out"
          style={{
            objectPosition: `${appearance.loginImageFocusX}% ${appearance.loginImageFocusY}%`,
            opacity: current?.loaded ? 1 : 0,
          }}
        />
      ) : (
        <>
          {/* Its own box is positioned relatively: a wrapper places it. */}
          <div aria-hidden data-testid="login-art" data-generated-art className="absolute inset-0">
            <SeededArt seed="origin-login" className="size-full" />
          </div>
          <Rings />
        </>
      )}
      {/* The two fades cover only the part they darken, in sRGB (one hue, so the same
          pixels as oklab): painted in software, full-size oklab fades and three-stop
          glows held the screen's first frame back by about 50 ms. */}
      <div
        aria-hidden
        className="pointer-events-none absolute inset-y-0 left-0 w-3/5 bg-linear-to-r/srgb from-canvas via-canvas/40 via-[41.667%] to-transparent"
      />
      <div
        aria-hidden
        className="pointer-events-none absolute inset-x-0 bottom-0 h-[55%] bg-linear-to-t/srgb from-canvas via-canvas/50 via-[36.364%] to-transparent"
      />
      <div className="pointer-events-none absolute inset-x-0 bottom-0 flex items-end justify-between gap-6 p-10">
        <div className="min-w-0">
          <p className="text-xs font-semibold tracking-[0.2em] text-white/60 uppercase">nanos world · RP</p>
          <p className="mt-1 font-display text-6xl leading-none font-semibold tracking-tight text-white drop-shadow-lg">Rezari</p>
        </div>
        <span className="shrink-0 rounded-full border border-white/15 bg-black/30 px-3 py-1 text-xs font-medium tracking-wide text-white/80 backdrop-blur-md">
          Kestrova
        </span>
      </div>
    </div>
  );
}
