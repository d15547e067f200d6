// Preferences document, the fixed location table and its quick search.

export const DEFAULT_PREFS = Object.freeze({
  locations: Object.freeze(['Remote']),
  salaryMin: null,
  salaryMax: null,
  anySalary: true,
  freeform: '',
});

export const REMOTE_OPTIONS = ['Remote', 'Remote - US Only', 'Remote - Worldwide'];

const region = (name, states) => ({ name, states });
const state = (name, abbr, cities) => ({ name, abbr, cities });

export const LOCATION_REGIONS = [
  region('Northeast', [
    state('New York', 'NY', ['New York City', 'Buffalo', 'Rochester', 'Albany']),
    state('Massachusetts', 'MA', ['Boston', 'Cambridge', 'Worcester', 'Springfield']),
    state('Pennsylvania', 'PA', ['Philadelphia', 'Pittsburgh', 'Harrisburg', 'Allentown']),
    state('New Jersey', 'NJ', ['Newark', 'Jersey City', 'Princeton', 'Trenton']),
    state('Connecticut', 'CT', ['Hartford', 'Stamford', 'New Haven']),
    state('Rhode Island', 'RI', ['Providence']),
    state('New Hampshire', 'NH', ['Manchester', 'Nashua']),
    state('Vermont', 'VT', ['Burlington']),
    state('Maine', 'ME', ['Portland']),
  ]),
  region('Southeast', [
    state('North Carolina', 'NC', ['Raleigh', 'Durham', 'Charlotte', 'Greensboro', 'Winston-Salem', 'Asheville']),
    state('Georgia', 'GA', ['Atlanta', 'Savannah', 'Augusta', 'Alpharetta']),
    state('Florida', 'FL', ['Miami', 'Tampa', 'Orlando', 'Jacksonville', 'Fort Lauderdale']),
    state('Virginia', 'VA', ['Richmond', 'Arlington', 'Virginia Beach', 'Reston', 'Norfolk']),
    state('Tennessee', 'TN', ['Nashville', 'Memphis', 'Knoxville', 'Chattanooga']),
    state('South Carolina', 'SC', ['Charleston', 'Columbia', 'Greenville']),
    state('Maryland', 'MD', ['Baltimore', 'Bethesda', 'Columbia MD']),
    state('Alabama', 'AL', ['Birmingham', 'Huntsville', 'Montgomery']),
    state('Kentucky', 'KY', ['Louisville', 'Lexington']),
    state('Louisiana', 'LA', ['New Orleans', 'Baton Rouge']),
    state('Mississippi', 'MS', ['Jackson']),
    state('Arkansas', 'AR', ['Little Rock', 'Bentonville']),
    state('West Virginia', 'WV', ['Charleston WV']),
    state('Delaware', 'DE', ['Wilmington']),
    state('Washington, DC', 'DC', ['Washington, DC']),
  ]),
  region('Midwest', [
    state('Illinois', 'IL', ['Chicago', 'Naperville', 'Springfield IL']),
    state('Ohio', 'OH', ['Columbus', 'Cleveland', 'Cincinnati', 'Dayton']),
    state('Michigan', 'MI', ['Detroit', 'Ann Arbor', 'Grand Rapids']),
    state('Minnesota', 'MN', ['Minneapolis', 'St. Paul', 'Rochester MN']),
    state('Wisconsin', 'WI', ['Milwaukee', 'Madison']),
    state('Indiana', 'IN', ['Indianapolis', 'Fort Wayne']),
    state('Missouri', 'MO', ['St. Louis', 'Kansas City']),
    state('Iowa', 'IA', ['Des Moines', 'Cedar Rapids']),
    state('Kansas', 'KS', ['Wichita', 'Overland Park']),
    state('Nebraska', 'NE', ['Omaha', 'Lincoln']),
    state('North Dakota', 'ND', ['Fargo']),
    state('South Dakota', 'SD', ['Sioux Falls']),
  ]),
  region('Southwest', [
    state('Texas', 'TX', ['Austin', 'Dallas', 'Fort Worth', 'Houston', 'San Antonio', 'Plano']),
    state('Arizona', 'AZ', ['Phoenix', 'Tucson', 'Scottsdale', 'Tempe']),
    state('New Mexico', 'NM', ['Albuquerque', 'Santa Fe']),
    state('Oklahoma', 'OK', ['Oklahoma City', 'Tulsa']),
  ]),
  region('West', [
    state('California', 'CA', ['San Francisco', 'San Jose', 'Los Angeles', 'San Diego', 'Sacramento', 'Oakland', 'Irvine', 'Palo Alto']),
    state('Washington', 'WA', ['Seattle', 'Bellevue', 'Redmond', 'Tacoma', 'Spokane']),
    state('Colorado', 'CO', ['Denver', 'Boulder', 'Colorado Springs']),
    state('Oregon', 'OR', ['Portland OR', 'Eugene', 'Beaverton']),
    state('Utah', 'UT', ['Salt Lake City', 'Provo', 'Lehi']),
    state('Nevada', 'NV', ['Las Vegas', 'Reno']),
    state('Idaho', 'ID', ['Boise']),
    state('Montana', 'MT', ['Bozeman', 'Missoula']),
    state('Wyoming', 'WY', ['Cheyenne']),
    state('Alaska', 'AK', ['Anchorage']),
    state('Hawaii', 'HI', ['Honolulu']),
  ]),
];

export const regionLabel = (r) => `${r.name} US (region)`;
export const stateLabel = (s) => `${s.name} (statewide)`;
export const cityLabel = (city, s) => `${city}, ${s.abbr}`;

export const MAX_SUGGESTIONS = 12;

export function suggestLocations(text) {
  const q = String(text ?? '').trim().toLowerCase();
  if ([...q].length < 2) return [];
  const found = [];
  for (const r of LOCATION_REGIONS) {
    if (r.name.toLowerCase().includes(q)) found.push(regionLabel(r));
    for (const s of r.states) {
      if (s.name.toLowerCase().includes(q) || s.abbr.toLowerCase() === q) found.push(stateLabel(s));
      for (const city of s.cities) {
        if (city.toLowerCase().includes(q)) found.push(cityLabel(city, s));
      }
    }
  }
  return found.slice(0, MAX_SUGGESTIONS);
}

export function toggleLocation(locations, label) {
  return locations.includes(label) ? locations.filter((l) => l !== label) : [...locations, label];
}

export function stateCount(locations, s) {
  const labels = new Set(s.cities.map((c) => cityLabel(c, s)));
  return locations.filter((l) => labels.has(l)).length;
}

export function regionCount(locations, r) {
  const labels = new Set([regionLabel(r)]);
  for (const s of r.states) {
    labels.add(stateLabel(s));
    for (const c of s.cities) labels.add(cityLabel(c, s));
  }
  return locations.filter((l) => labels.has(l)).length;
}

export const SALARY_MIN_DEFAULT = 60000;
export const SALARY_MAX_DEFAULT = 200000;

// Slider moves keep both values numbers with min <= max.
export function moveMinSlider(prefs, value) {
  return { ...prefs, salaryMin: value, salaryMax: Math.max(value, prefs.salaryMax ?? SALARY_MAX_DEFAULT) };
}

export function moveMaxSlider(prefs, value) {
  return { ...prefs, salaryMax: value, salaryMin: Math.min(value, prefs.salaryMin ?? SALARY_MIN_DEFAULT) };
}

// A typed number field: empty means null; no cross-adjustment.
export function typedSalary(raw) {
  if (raw === '' || raw === null || raw === undefined) return null;
  const n = Number(raw);
  return Number.isFinite(n) ? n : null;
}

export const thousands = (value) => Math.round(value / 1000);

