// Runs inside the game's module before main(): the player's saved data and the leaderboard's
// settings are put in place first.
//
// - /swerve holds the store (IDBFS): filled from the page's IndexedDB before the game starts,
//   copied back by the game after each write (engine/platform/web/BrowserStoreMirror.cpp).
// - leaderboard.json is fetched from the page's own folder; addresses in it that are relative
//   ("/lb/") are resolved against the page, so the server that serves the game serves the
//   leaderboard too. Without it (offline, no server) the leaderboard stays offline.
// - The page's query ("?autoplay", "?scene=Upgrade") becomes main's arguments.
Module['arguments'] = location.search.slice(1).split('&').filter(Boolean).map(function(part) {
  try { return decodeURIComponent(part); } catch (e) { return ''; }
});
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir('/swerve');
  FS.mount(IDBFS, {}, '/swerve');
  FS.mkdir('/swerve-cache');
  FS.mkdir('/settings');

  addRunDependency('swerve-saved-data');
  FS.syncfs(true, function(error) {
    if (error) console.warn('store: the saved game could not be read from the browser storage: ' + error);
    removeRunDependency('swerve-saved-data');
  });

  addRunDependency('swerve-leaderboard-settings');
  var settingsDone = function() { removeRunDependency('swerve-leaderboard-settings'); };
  fetch('leaderboard.json', {cache: 'no-cache'}).then(function(response) {
    return response.ok ? response.json() : null;
  }).then(function(settings) {
    if (!settings || typeof settings !== 'object') return;
    ['baseUrl', 'probeUrl'].forEach(function(key) {
      if (typeof settings[key] === 'string') settings[key] = new URL(settings[key], location.href).href;
    });
    FS.writeFile('/settings/leaderboard.json', JSON.stringify(settings));
  }).catch(function(error) {
    console.info('leaderboard: no settings from ' + location.origin + ' (' + error + '); the leaderboard stays offline');
  }).then(settingsDone, settingsDone);
});
