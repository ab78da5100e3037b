// Optional for the reader: the pages are complete without it. Where the
// reader's time zone is not the page's, each entry also shows its time on the
// reader's clock; on a web server the feed's link becomes a webcal: link that
// calendar programs subscribe to.
(function () {
  "use strict";
  var pageZone = document.documentElement.getAttribute("data-zone");

  var subscribe = document.querySelector("a[data-subscribe]");
  if (subscribe && /^https?:$/.test(window.location.protocol)) {
    subscribe.href = subscribe.href.replace(/^https?:/, "webcal:");
  }

  var ownZone;
  try {
    ownZone = Intl.DateTimeFormat().resolvedOptions().timeZone;
  } catch (e) {
    return;
  }
  if (!pageZone || !ownZone || ownZone === pageZone) return;

  // The zone's offset from UTC, in minutes, at an instant.
  function offsetAt(ms, zone) {
    var parts = {};
    new Intl.DateTimeFormat("en-US", {
      timeZone: zone, hourCycle: "h23", year: "numeric", month: "2-digit", day: "2-digit",
      hour: "2-digit", minute: "2-digit", second: "2-digit"
    }).formatToParts(new Date(ms)).forEach(function (p) { parts[p.type] = p.value; });
    var asUtc = Date.UTC(+parts.year, +parts.month - 1, +parts.day, +parts.hour % 24, +parts.minute, +parts.second);
    return (asUtc - ms) / 60000;
  }

  // "yyyy-mm-ddThh:mm" on the page zone's clock as an instant.
  function instant(wall) {
    var m = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})$/.exec(wall);
    if (!m) return NaN;
    var guess = Date.UTC(+m[1], +m[2] - 1, +m[3], +m[4], +m[5]);
    var first = offsetAt(guess, pageZone);
    var ms = guess - first * 60000;
    var second = offsetAt(ms, pageZone);
    return second === first ? ms : guess - second * 60000;
  }

  var time;
  try {
    // The page's own clock: 24 hours unless it says 12.
    time = new Intl.DateTimeFormat(document.documentElement.lang || undefined, {
      hour: "2-digit", minute: "2-digit", timeZoneName: "short",
      hourCycle: document.documentElement.getAttribute("data-clock") === "12" ? "h12" : "h23"
    });
  } catch (e) {
    return;
  }
  var items = document.querySelectorAll("[data-start]");
  for (var i = 0; i < items.length; i++) {
    var item = items[i];
    var start = instant(item.getAttribute("data-start"));
    if (isNaN(start) || offsetAt(start, pageZone) === offsetAt(start, ownZone)) continue;
    var text = time.format(new Date(start));
    var endWall = item.getAttribute("data-end");
    if (endWall) {
      var end = instant(endWall);
      if (!isNaN(end) && end > start) text = text.replace(/\s*\S+$/, "") + "\u2013" + time.format(new Date(end));
    }
    var note = document.createElement("span");
    note.className = "viewer";
    note.textContent = " (" + text + " your time)";
    var target = item.tagName === "TR" ? item.cells[0] : item;
    target.appendChild(note);
  }
})();
