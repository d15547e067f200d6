import { fireEvent, screen } from '@testing-library/react';

// The window shell's bridge, answered by a table of handlers; every call is logged.
export function installBridge(handlers) {
  const calls = [];
  window.__RAZIDE__ = {
    invoke: (cmd, args) => {
      calls.push([cmd, args]);
      const handler = handlers[cmd];
      if (!handler) return Promise.reject(`command ${cmd} not found`);
      return Promise.resolve().then(() => handler(args));
    },
  };
  return calls;
}

// Fills in the sign-in form with `name` and the password "pw", and submits it.
export function signInAs(name) {
  fireEvent.change(screen.getByLabelText('Username'), { target: { value: name } });
  fireEvent.change(screen.getByLabelText('Password'), { target: { value: 'pw' } });
  fireEvent.click(screen.getByText('Sign in'));
}

// A promise with its settle functions, for answers that a test releases later.
export function deferred() {
  let resolve;
  let reject;
  const promise = new Promise((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
