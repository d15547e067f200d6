// Pure rules behind App's refreshSetupStatus.

export const DEFAULT_MIN_RESULTS = 8;

// The leading integer of the setting; no number, or 0, gives the default (negatives stay).
export function parseMinResults(text) {
  return Number.parseInt(text, 10) || DEFAULT_MIN_RESULTS;
}

export const pipelineKeysFromStatus = (status) =>
  Boolean(status?.anthropic_api_key) && Boolean(status?.serpapi_api_key);

// The local engine needs no Anthropic key.
export const pipelineKeysWithEngine = (status, settings) =>
  settings?.provider === 'ollama' ? Boolean(status?.serpapi_api_key) : pipelineKeysFromStatus(status);
