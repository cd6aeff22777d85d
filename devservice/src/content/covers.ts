import type { FastifyInstance } from 'fastify';

interface Cover {
  sky: [string, string];
  sun: string;
  ground: string;
  /** Rooftops or hills: points along the horizon, x then height. */
  skyline: number[];
}

/** Patch-note covers of the seed, drawn in SVG so the service carries no binary images. */
const covers: Record<string, Cover> = {
  'origin-harbour': { sky: ['#1a0a12', '#a8323c'], sun: '#ffb38a', ground: '#12070b', skyline: [0, 60, 120, 140, 200, 90, 260, 170, 340, 120, 420, 200, 500, 110, 600, 150, 680, 80, 800, 130] },
  'origin-carnaval': { sky: ['#2a0b2e', '#e0486a'], sun: '#ffe08a', ground: '#1a0612', skyline: [0, 40, 160, 90, 240, 60, 330, 150, 420, 70, 520, 110, 640, 50, 800, 90] },
  'origin-docks': { sky: ['#0c1420', '#5a6d8c'], sun: '#ffd8a0', ground: '#070b12', skyline: [0, 110, 90, 160, 180, 120, 300, 190, 380, 100, 520, 170, 640, 130, 800, 160] },
  'horizon-plains': { sky: ['#0d2233', '#e9a25a'], sun: '#fff1c4', ground: '#13261a', skyline: [0, 50, 200, 80, 400, 40, 600, 90, 800, 60] },
};

function coverSvg(cover: Cover): string {
  const points = [];
  for (let index = 0; index < cover.skyline.length; index += 2) points.push(`${cover.skyline[index]},${400 - cover.skyline[index + 1]}`);
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 800 500" preserveAspectRatio="xMidYMid slice">
<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="${cover.sky[0]}"/><stop offset="1" stop-color="${cover.sky[1]}"/></linearGradient>
<radialGradient id="g"><stop offset="0" stop-color="${cover.sun}" stop-opacity="0.7"/><stop offset="1" stop-color="${cover.sun}" stop-opacity="0"/></radialGradient></defs>
<rect width="800" height="500" fill="url(#s)"/><circle cx="540" cy="300" r="220" fill="url(#g)"/><circle cx="540" cy="300" r="60" fill="${cover.sun}"/>
<polygon points="0,500 ${points.join(' ')} 800,500" fill="${cover.ground}"/><rect y="400" width="800" height="100" fill="${cover.ground}"/>
</svg>`;
}

export function coverRoutes(app: FastifyInstance): void {
  app.get<{ Params: { name: string } }>('/media/covers/:name', { config: { access: 'public' } }, async (request, reply) => {
    const cover = covers[request.params.name.replace(/\.svg$/, '')];
    if (!cover) return reply.code(404).send();
    return reply.type('image/svg+xml').header('cache-control', 'public, max-age=3600').send(coverSvg(cover));
  });
}
