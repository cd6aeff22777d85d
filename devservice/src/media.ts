import type { FastifyInstance } from 'fastify';

/** The sign-in backdrop: a night harbour drawn in SVG, so the service needs no binary assets. */
const LOGIN_BACKDROP = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1600 900" preserveAspectRatio="xMidYMid slice">
<defs>
<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#0b1026"/><stop offset="0.6" stop-color="#2a2f6b"/><stop offset="1" stop-color="#c0617a"/></linearGradient>
<linearGradient id="sea" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#1b1f45"/><stop offset="1" stop-color="#07091a"/></linearGradient>
<radialGradient id="moon" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#fff6dd"/><stop offset="1" stop-color="#fff6dd" stop-opacity="0"/></radialGradient>
</defs>
<rect width="1600" height="900" fill="url(#sky)"/>
<circle cx="1010" cy="250" r="160" fill="url(#moon)" opacity="0.5"/>
<circle cx="1010" cy="250" r="54" fill="#fff3d6"/>
<path d="M0 600 L120 540 L180 560 L260 470 L330 520 L420 430 L470 480 L560 400 L640 470 L720 450 L800 520 L900 500 L980 560 L1100 520 L1200 570 L1320 530 L1450 580 L1600 540 L1600 640 L0 640 Z" fill="#141733"/>
<g fill="#0d1027">
<rect x="980" y="470" width="60" height="170"/><rect x="1050" y="430" width="40" height="210"/><rect x="1100" y="500" width="80" height="140"/>
<rect x="1190" y="455" width="50" height="185"/><rect x="1250" y="520" width="90" height="120"/>
</g>
<g fill="#ffd27a" opacity="0.85">
<rect x="992" y="490" width="8" height="10"/><rect x="1020" y="520" width="8" height="10"/><rect x="1062" y="450" width="8" height="10"/>
<rect x="1120" y="530" width="8" height="10"/><rect x="1205" y="480" width="8" height="10"/><rect x="1280" y="545" width="8" height="10"/>
</g>
<rect y="640" width="1600" height="260" fill="url(#sea)"/>
<g stroke="#fff3d6" stroke-opacity="0.35" stroke-width="3">
<line x1="960" y1="680" x2="1060" y2="680"/><line x1="940" y1="720" x2="1080" y2="720"/><line x1="970" y1="770" x2="1050" y2="770"/>
</g>
</svg>`;

export function mediaRoutes(app: FastifyInstance): void {
  app.get('/media/login-backdrop.svg', { config: { access: 'public' } }, async (_request, reply) =>
    reply.type('image/svg+xml').header('cache-control', 'public, max-age=3600').send(LOGIN_BACKDROP),
  );
}
