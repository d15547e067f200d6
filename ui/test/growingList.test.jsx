import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import GrowingList from '../src/widgets/GrowingList.jsx';

// An IntersectionObserver whose reports the test sends.
let observers;
beforeEach(() => {
  observers = [];
  vi.stubGlobal(
    'IntersectionObserver',
    class {
      constructor(callback, options) {
        this.callback = callback;
        this.options = options;
        this.targets = [];
        observers.push(this);
      }
      observe(target) {
        this.targets.push(target);
      }
      disconnect() {
        this.disconnected = true;
      }
    },
  );
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const items = (n) => Array.from({ length: n }, (_, i) => ({ id: i }));
const show = (list) =>
  render(<GrowingList items={list} itemHeightPx={10} renderItem={(item) => <p key={item.id}>{`item ${item.id}`}</p>} />);
const live = () => observers.filter((o) => !o.disconnected);
const reach = (isIntersecting) => act(() => live()[0].callback(live()[0].targets.map((target) => ({ target, isIntersecting }))));

describe('GrowingList', () => {
  it('shows the first 200 at once and holds the space of the rest', () => {
    const { container } = show(items(450));
    expect(container.querySelectorAll('p')).toHaveLength(200);
    const rest = container.firstChild.lastChild;
    expect(rest.style.height).toBe('2500px');
    expect(live()).toHaveLength(1);
    expect(live()[0].targets).toEqual([rest]);
  });

  it('adds a batch each time the reader comes near the rest, in order, until all are shown', () => {
    const { container } = show(items(450));
    reach(false);
    expect(container.querySelectorAll('p')).toHaveLength(200);
    reach(true);
    expect(container.querySelectorAll('p')).toHaveLength(300);
    expect(container.querySelectorAll('p')[299].textContent).toBe('item 299');
    expect(container.firstChild.lastChild.style.height).toBe('1500px');
    reach(true);
    reach(true);
    expect(container.querySelectorAll('p')).toHaveLength(450);
    expect(container.querySelector('[aria-hidden]')).toBeNull();
    expect(live()).toHaveLength(0);
  });

  it('shows a short list whole, with nothing to observe', () => {
    const { container } = show(items(200));
    expect(container.querySelectorAll('p')).toHaveLength(200);
    expect(live()).toHaveLength(0);
  });

  it('shows everything where the engine has no IntersectionObserver', () => {
    vi.stubGlobal('IntersectionObserver', undefined);
    const { container } = show(items(450));
    expect(container.querySelectorAll('p')).toHaveLength(450);
  });
});
