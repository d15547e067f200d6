// A command rejects with its message text; anything else thrown is an Error.
export function messageOf(failure) {
  if (typeof failure === 'string') return failure;
  if (failure && typeof failure.message === 'string') return failure.message;
  return String(failure);
}
