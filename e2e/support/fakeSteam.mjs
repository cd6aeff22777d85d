#!/usr/bin/env node
// Stands in for Steam as the steam:// handler of a throwaway HOME: records the
// address it was started with.
import { appendFileSync } from 'node:fs';
import { join } from 'node:path';

appendFileSync(join(process.env.HOME, 'steam-urls.log'), `${process.argv[2] ?? ''}\n`);
