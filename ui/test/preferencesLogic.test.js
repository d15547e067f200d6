import { describe, expect, it } from 'vitest';
import {
  DEFAULT_PREFS,
  LOCATION_REGIONS,
  REMOTE_OPTIONS,
  cityLabel,
  moveMaxSlider,
  moveMinSlider,
  regionCount,
  regionLabel,
  stateCount,
  stateLabel,
  suggestLocations,
  thousands,
  toggleLocation,
  typedSalary,
} from '../src/screens/preferencesLogic.js';

const find = (name) => LOCATION_REGIONS.flatMap((r) => r.states).find((s) => s.name === name);

describe('location table', () => {
  it('has 5 regions, 51 entries and 138 cities with the stated counts per region', () => {
    expect(LOCATION_REGIONS.map((r) => r.name)).toEqual(['Northeast', 'Southeast', 'Midwest', 'Southwest', 'West']);
    expect(LOCATION_REGIONS.map((r) => r.states.length)).toEqual([9, 15, 12, 4, 11]);
    expect(LOCATION_REGIONS.map((r) => r.states.reduce((n, s) => n + s.cities.length, 0))).toEqual([24, 43, 27, 14, 30]);
    const abbrs = LOCATION_REGIONS.flatMap((r) => r.states.map((s) => s.abbr));
    expect(new Set(abbrs).size).toBe(51);
    expect(abbrs.every((a) => /^[A-Z]{2}$/.test(a))).toBe(true);
  });

  it('writes the four label forms', () => {
    expect(REMOTE_OPTIONS).toEqual(['Remote', 'Remote - US Only', 'Remote - Worldwide']);
    expect(regionLabel(LOCATION_REGIONS[1])).toBe('Southeast US (region)');
    expect(stateLabel(find('Washington, DC'))).toBe('Washington, DC (statewide)');
    expect(cityLabel('Portland OR', find('Oregon'))).toBe('Portland OR, OR');
    expect(cityLabel('Portland', find('Maine'))).toBe('Portland, ME');
    expect(cityLabel('Washington, DC', find('Washington, DC'))).toBe('Washington, DC, DC');
  });

  it('defaults to Remote, any salary', () => {
    expect(DEFAULT_PREFS).toEqual({ locations: ['Remote'], salaryMin: null, salaryMax: null, anySalary: true, freeform: '' });
    expect(Object.keys(DEFAULT_PREFS)).toEqual(['locations', 'salaryMin', 'salaryMax', 'anySalary', 'freeform']);
  });
});

describe('suggestLocations', () => {
  it('gives nothing below two characters, blanks not counting', () => {
    expect(suggestLocations('n')).toEqual([]);
    expect(suggestLocations('  n   ')).toEqual([]);
    expect(suggestLocations('')).toEqual([]);
  });

  it('NC: three cities, the state by its abbreviation, then four more cities, in table order', () => {
    expect(suggestLocations('NC')).toEqual([
      'Princeton, NJ',
      'Providence, RI',
      'Manchester, NH',
      'North Carolina (statewide)',
      'Cincinnati, OH',
      'Lincoln, NE',
      'San Francisco, CA',
      'Anchorage, AK',
    ]);
  });

  it('or: the first 12 of 26, starting with the Northeast region', () => {
    const labels = suggestLocations('or');
    expect(labels).toHaveLength(12);
    expect(labels[0]).toBe('Northeast US (region)');
    expect(labels.slice(0, 4)).toEqual(['Northeast US (region)', 'New York (statewide)', 'New York City, NY', 'Worcester, MA']);
  });

  it('co: exactly 12, the last Colorado Springs', () => {
    const labels = suggestLocations('co');
    expect(labels).toHaveLength(12);
    expect(labels[11]).toBe('Colorado Springs, CO');
  });

  it('trims and ignores case', () => {
    expect(suggestLocations('  SOUTHEAST ')).toEqual(['Southeast US (region)']);
  });
});

describe('counts and toggling', () => {
  it('counts region, state and city selections', () => {
    const southeast = LOCATION_REGIONS[1];
    const nc = find('North Carolina');
    const picked = ['Southeast US (region)', 'Virginia (statewide)', 'Raleigh, NC', 'Remote'];
    expect(regionCount(picked, southeast)).toBe(3);
    expect(stateCount(picked, nc)).toBe(1);
    expect(regionCount(picked, LOCATION_REGIONS[0])).toBe(0);
  });

  it('toggles by appending or removing the whole label', () => {
    expect(toggleLocation(['Remote'], 'Raleigh, NC')).toEqual(['Remote', 'Raleigh, NC']);
    expect(toggleLocation(['Remote', 'Raleigh, NC'], 'Remote')).toEqual(['Raleigh, NC']);
  });
});

describe('salary controls', () => {
  const none = { ...DEFAULT_PREFS, anySalary: false };
  it('moving the minimum above the maximum raises the maximum', () => {
    expect(moveMinSlider({ ...none, salaryMax: 200000 }, 250000)).toMatchObject({ salaryMin: 250000, salaryMax: 250000 });
    expect(moveMinSlider(none, 90000)).toMatchObject({ salaryMin: 90000, salaryMax: 200000 });
  });
  it('moving the maximum below the minimum lowers the minimum', () => {
    expect(moveMaxSlider(none, 40000)).toMatchObject({ salaryMin: 40000, salaryMax: 40000 });
    expect(moveMaxSlider(none, 300000)).toMatchObject({ salaryMin: 60000, salaryMax: 300000 });
  });
  it('typed values: empty is null, 0 stays', () => {
    expect(typedSalary('')).toBeNull();
    expect(typedSalary('0')).toBe(0);
    expect(typedSalary('250000')).toBe(250000);
  });
  it('shows thousands, halves upwards', () => {
    expect(thousands(62500)).toBe(63);
    expect(thousands(60000)).toBe(60);
  });
});
