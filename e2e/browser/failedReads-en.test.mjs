// Failed reads show the error and a retry, never the empty result (English).
import { failedReadsSuite } from '../support/failedReads.mjs';

failedReadsSuite('en');
