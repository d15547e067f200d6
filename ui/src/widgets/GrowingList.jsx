// A list that puts its first items on the page at once and each further batch when the
// reader scrolls near it, so that a list of thousands of saved jobs does not hold the page
// for seconds. A batch once shown stays (focus, open descriptions and find-in-page keep
// working on it); the space of the batches not yet shown is held by one block of about
// their height, so the scroll bar stays honest.
import { useEffect, useRef, useState } from 'react';

export const FIRST_ITEMS = 200;
export const ITEMS_PER_BATCH = 100;

export default function GrowingList({ items, renderItem, itemHeightPx, className }) {
  const [shownCount, setShownCount] = useState(FIRST_ITEMS);
  const rest = useRef(null);
  const hidden = Math.max(0, items.length - shownCount);

  useEffect(() => {
    const block = rest.current;
    if (!block || typeof IntersectionObserver !== 'function') return undefined;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) setShownCount((count) => count + ITEMS_PER_BATCH);
      },
      { rootMargin: '200% 0px' },
    );
    observer.observe(block);
    return () => observer.disconnect();
  }, [shownCount, hidden]);

  // Without an observer (an engine that lacks one) every item is shown.
  const limit = typeof IntersectionObserver === 'function' ? shownCount : items.length;
  return (
    <div className={className}>
      {items.slice(0, limit).map(renderItem)}
      {limit < items.length && (
        <div ref={rest} aria-hidden="true" style={{ height: `${(items.length - limit) * itemHeightPx}px` }} />
      )}
    </div>
  );
}
