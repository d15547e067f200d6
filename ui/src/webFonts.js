// The web-font style sheet is linked for print only, so that waiting for the
// font service never holds up the first paint; once the page's own script runs
// it applies to the screen as well, and the fonts swap in as they arrive.
document.querySelector('link[data-web-fonts]').media = 'all';
