// Answer validation shared by the service and the interface; free of the schema library so the
// interface bundle can carry it.
import type { AnswerErrorCode } from './values';

export interface QuestionRules {
  id: string;
  type: 'SHORT_TEXT' | 'LONG_TEXT' | 'SINGLE_CHOICE' | 'MULTIPLE_CHOICE';
  required: boolean;
  minLength: number | null;
  maxLength: number | null;
  options: string[];
}

export interface AnswerProblem {
  code: AnswerErrorCode;
  limit?: number;
}

/** `draft` lets a text stay short and required answers stay empty; `submit` checks everything. */
export type ValidationMode = 'draft' | 'submit';

function isEmpty(answer: unknown): boolean {
  if (answer === undefined || answer === null) return true;
  if (Array.isArray(answer)) return answer.length === 0;
  return typeof answer === 'string' && answer.trim() === '';
}

function problemOf(question: QuestionRules, answer: unknown, mode: ValidationMode): AnswerProblem | null {
  switch (question.type) {
    case 'SHORT_TEXT':
    case 'LONG_TEXT': {
      if (typeof answer !== 'string') return { code: 'wrong_type' };
      const length = answer.trim().length;
      if (question.maxLength !== null && length > question.maxLength) return { code: 'too_long', limit: question.maxLength };
      if (mode === 'submit' && question.minLength !== null && length < question.minLength) return { code: 'too_short', limit: question.minLength };
      return null;
    }
    case 'SINGLE_CHOICE':
      if (typeof answer !== 'string') return { code: 'single_choice_only' };
      return question.options.includes(answer) ? null : { code: 'invalid_option' };
    case 'MULTIPLE_CHOICE':
      if (!Array.isArray(answer)) return { code: 'wrong_type' };
      return answer.every((value) => question.options.includes(value)) ? null : { code: 'invalid_option' };
  }
}

/** Question id to the first problem of its answer; an empty map means the answers pass. */
export function validateAnswers(questions: readonly QuestionRules[], answers: Readonly<Record<string, unknown>>, mode: ValidationMode): Record<string, AnswerProblem> {
  const problems: Record<string, AnswerProblem> = {};
  for (const question of questions) {
    const answer = answers[question.id];
    if (isEmpty(answer)) {
      if (mode === 'submit' && question.required) problems[question.id] = { code: 'required' };
      continue;
    }
    const problem = problemOf(question, answer, mode);
    if (problem) problems[question.id] = problem;
  }
  return problems;
}
