import type { Applicant, CustomsApplication, CustomsApplicationSummary, CustomsInterview, CustomsServer, DecisionRequest, SlotRule, SlotRuleRequest, StaffDecision } from '@kestrova/contracts';
import { applicationStatuses, bookingStatuses } from '@kestrova/contracts/values';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { authorizedRequest } from '../api/client';
import { decodeOrThrow, integer, list, nullable, oneOf, record, text } from '../api/decode';
import { pageDecoder } from '../api/recordDecoders';
import { queryKeys } from '../api/queryKeys';
import { answersDecoder, bookingDecoder, decisionFields, questionDecoder } from '../whitelist/records';

export type { CustomsApplication, CustomsApplicationSummary, CustomsInterview, CustomsServer, DecisionRequest, SlotRule, SlotRuleRequest, StaffDecision } from '@kestrova/contracts';

const applicantDecoder = record<Applicant>({ id: text, username: text, displayName: text, avatarUrl: nullable(text), discordId: text });
const staffDecisionDecoder = record<StaffDecision>({ ...decisionFields, internalNote: nullable(text), decidedBy: text });
const summaryFields = {
  id: text,
  serverId: text,
  serverName: text,
  status: oneOf(...applicationStatuses),
  attempt: integer,
  submittedAt: nullable(text),
  decidedAt: nullable(text),
  interviewAt: nullable(text),
  user: applicantDecoder,
};
const summaryDecoder = record<CustomsApplicationSummary>(summaryFields);
const applicationDecoder = record<CustomsApplication>({
  ...summaryFields,
  questions: list(questionDecoder),
  answers: answersDecoder,
  decisions: list(staffDecisionDecoder),
  booking: nullable(bookingDecoder),
  gameAccountName: nullable(text),
  history: list(record<CustomsApplication['history'][number]>({ id: text, attempt: integer, status: oneOf(...applicationStatuses), submittedAt: nullable(text), decisions: list(staffDecisionDecoder) })),
});
const interviewDecoder = record<CustomsInterview>({
  bookingId: text,
  applicationId: text,
  status: oneOf(...bookingStatuses),
  startsAt: text,
  endsAt: text,
  location: nullable(text),
  serverId: text,
  serverName: text,
  hostName: nullable(text),
  user: applicantDecoder,
});
const ruleDecoder = record<SlotRule>({
  id: text,
  serverId: text,
  serverName: text,
  hostId: nullable(text),
  hostName: nullable(text),
  weekday: integer,
  startTime: text,
  endTime: text,
  capacity: nullable(integer),
  date: nullable(text),
  validFrom: nullable(text),
  validUntil: nullable(text),
});

const read = async <T,>(path: string, decoder: (input: unknown) => { ok: true; value: T } | { ok: false; error: string }) => decodeOrThrow(decoder, await authorizedRequest<unknown>(path));

export function useCustomsServers() {
  return useQuery({ queryKey: queryKeys.customs.servers(), queryFn: () => read('/customs/servers', list(record<CustomsServer>({ id: text, name: text }))) });
}

export interface ApplicationFilter {
  scope: 'todo' | 'all';
  serverId?: string;
}

export function useCustomsApplications(filter: ApplicationFilter) {
  const query = new URLSearchParams({ scope: filter.scope, pageSize: '100', ...(filter.serverId ? { serverId: filter.serverId } : {}) });
  return useQuery({
    queryKey: queryKeys.customs.applications({ scope: filter.scope, serverId: filter.serverId }),
    queryFn: () => read(`/customs/applications?${query}`, pageDecoder(summaryDecoder)),
  });
}

export function useCustomsApplication(id: string) {
  return useQuery({ queryKey: queryKeys.customs.application(id), queryFn: () => read(`/customs/applications/${encodeURIComponent(id)}`, applicationDecoder) });
}

export function useCustomsInterviews(from: string, to: string) {
  const query = new URLSearchParams({ from, to });
  return useQuery({ queryKey: queryKeys.customs.interviews(from, to), queryFn: () => read(`/customs/interviews?${query}`, list(interviewDecoder)) });
}

export function useSlotRules() {
  return useQuery({ queryKey: queryKeys.customs.slotRules(), queryFn: () => read('/customs/slot-rules', list(ruleDecoder)) });
}

/** A desk write; on success the entries it touches are read again. */
export function useCustomsWrite<V>(send: (value: V) => Promise<unknown>, stale: readonly unknown[] = queryKeys.customs.all()) {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: send,
    onSuccess: () => queryClient.invalidateQueries({ queryKey: stale }),
  });
}

export const sendDecision = (id: string, decision: DecisionRequest) =>
  authorizedRequest(`/customs/applications/${encodeURIComponent(id)}/decision`, { method: 'POST', body: JSON.stringify(decision) });

export const addSlotRule = (rule: SlotRuleRequest) => authorizedRequest('/customs/slot-rules', { method: 'POST', body: JSON.stringify(rule) });

export const removeSlotRule = (id: string) => authorizedRequest(`/customs/slot-rules/${encodeURIComponent(id)}`, { method: 'DELETE' });
