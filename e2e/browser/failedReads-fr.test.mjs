// Failed reads show the error and a retry, never the empty result (French).
import { failedReadsSuite } from '../support/failedReads.mjs';

failedReadsSuite('fr');
