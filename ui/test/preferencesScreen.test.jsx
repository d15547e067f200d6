import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import PreferencesScreen from '../src/screens/PreferencesScreen.jsx';
import { DEFAULT_PREFS } from '../src/screens/preferencesLogic.js';
import { installBridge } from './testSupport.js';

afterEach(() => {
  cleanup();
  delete window.__RAZIDE__;
  vi.useRealTimers();
});

function show(prefs = DEFAULT_PREFS, handlers = { save_preferences: () => null }) {
  const calls = installBridge(handlers);
  const onSaved = vi.fn();
  const go = vi.fn();
  render(<PreferencesScreen session={{ id: 3, username: 'ada' }} prefs={prefs} onSaved={onSaved} go={go} />);
  return { calls, onSaved, go };
}

const expanded = (name) => screen.getByText(name).closest('button').getAttribute('aria-expanded');

describe('PreferencesScreen region list', () => {
  it('opens one region and one state at a time; the chips select without opening or closing', () => {
    show();
    fireEvent.click(screen.getByText('Southeast'));
    expect(expanded('Southeast')).toBe('true');
    fireEvent.click(screen.getByText('North Carolina'));
    expect(screen.getByText('Raleigh')).toBeTruthy();
    // Opening another state closes the first.
    fireEvent.click(screen.getByText('Georgia'));
    expect(screen.queryByText('Raleigh')).toBeNull();
    expect(screen.getByText('Atlanta')).toBeTruthy();
    // The Statewide chip toggles the label and leaves the state open.
    fireEvent.click(screen.getAllByText('Statewide')[1]);
    expect(screen.getByText('Statewide ✓')).toBeTruthy();
    expect(screen.getByText('Atlanta')).toBeTruthy();
    // The region chip toggles the region label and leaves the region open.
    fireEvent.click(screen.getAllByText('Select whole region')[1]);
    expect(screen.getByText('Whole region ✓')).toBeTruthy();
    expect(expanded('Southeast')).toBe('true');
    // Opening another region closes Southeast and its open state; reopening shows no open state.
    fireEvent.click(screen.getByText('West'));
    expect(expanded('Southeast')).toBe('false');
    expect(screen.queryByText('Georgia')).toBeNull();
    fireEvent.click(screen.getByText('Southeast'));
    expect(screen.queryByText('Atlanta')).toBeNull();
    // A second click on the open region closes it.
    fireEvent.click(screen.getByText('Southeast'));
    expect(expanded('Southeast')).toBe('false');
    expect(screen.getByText('Selected (3) — click to remove')).toBeTruthy();
    expect(screen.getByText('Georgia (statewide) ✕')).toBeTruthy();
    expect(screen.getByText('Southeast US (region) ✕')).toBeTruthy();
  });

  it('a label picked in the quick search and in the list is one entry', () => {
    show();
    fireEvent.change(screen.getByPlaceholderText("Quick search — try 'Raleigh', 'NC', or 'Southeast'…"), {
      target: { value: 'portland' },
    });
    const suggestions = screen.getByTestId('suggestions');
    expect([...suggestions.querySelectorAll('button')].map((b) => b.textContent)).toEqual(['Portland, ME', 'Portland OR, OR']);
    fireEvent.click(screen.getByText('Portland OR, OR'));
    fireEvent.click(screen.getByText('West'));
    fireEvent.click(screen.getByText('Oregon'));
    // The city chip shows the selected state; a click removes the one entry.
    const city = screen.getByText('Portland OR');
    expect(city.getAttribute('aria-pressed')).toBe('true');
    expect(screen.getByText('1 cities')).toBeTruthy();
    fireEvent.click(city);
    expect(screen.getByText('Selected (1) — click to remove')).toBeTruthy();
    // The suggestions stay while the text stays.
    expect(screen.getByTestId('suggestions')).toBeTruthy();
  });
});

describe('PreferencesScreen salary and saving', () => {
  it('keeps a typed range through the Any salary tick box and saves it', async () => {
    const { calls, onSaved, go } = show({ ...DEFAULT_PREFS, anySalary: false });
    fireEvent.change(screen.getByPlaceholderText('120000'), { target: { value: '250000' } });
    fireEvent.change(screen.getByPlaceholderText('200000'), { target: { value: '100000' } });
    expect(screen.getByTestId('salary-range').textContent).toBe('$250k to $100k');
    fireEvent.click(screen.getByLabelText('Any salary'));
    expect(screen.queryByTestId('salary-range')).toBeNull();
    await act(async () => {
      fireEvent.click(screen.getByText('Save only'));
    });
    const saved = { locations: ['Remote'], salaryMin: 250000, salaryMax: 100000, anySalary: true, freeform: '' };
    expect(calls).toEqual([['save_preferences', { userId: 3, prefsJson: JSON.stringify(saved) }]]);
    expect(onSaved).toHaveBeenCalledWith(saved);
    expect(go).not.toHaveBeenCalled();
  });

  it('moves the other value along with a slider', () => {
    show({ ...DEFAULT_PREFS, anySalary: false });
    const [minSlider, maxSlider] = screen.getAllByRole('slider');
    expect([minSlider.value, maxSlider.value]).toEqual(['60000', '200000']);
    fireEvent.change(minSlider, { target: { value: '250000' } });
    expect(screen.getByTestId('salary-range').textContent).toBe('$250k to $250k');
    fireEvent.change(maxSlider, { target: { value: '100000' } });
    expect(screen.getByTestId('salary-range').textContent).toBe('$100k to $100k');
    expect(screen.getByPlaceholderText('120000').value).toBe('100000');
  });

  it('a failed save shows nothing, keeps the frame document and stays on the screen', async () => {
    const { onSaved, go } = show(DEFAULT_PREFS, { save_preferences: () => Promise.reject('database is locked') });
    await act(async () => {
      fireEvent.click(screen.getByText('Save & find matching jobs'));
    });
    expect(onSaved).not.toHaveBeenCalled();
    expect(go).not.toHaveBeenCalled();
    expect(screen.queryByText('Saved ✓')).toBeNull();
    expect(screen.queryByText('database is locked')).toBeNull();
  });

  it('two saves within 1500 ms: the flash ends 1500 ms after the first', async () => {
    vi.useFakeTimers();
    show();
    await act(async () => {
      fireEvent.click(screen.getByText('Save only'));
    });
    act(() => vi.advanceTimersByTime(1000));
    await act(async () => {
      fireEvent.click(screen.getByText('Save only'));
    });
    expect(screen.getByText('Saved ✓')).toBeTruthy();
    act(() => vi.advanceTimersByTime(500));
    expect(screen.queryByText('Saved ✓')).toBeNull();
  });
});
