// The seeded generator the random case tables share, so a family's trees depend only on its
// seed and its own tree builder: the same seed always gives the same trees, and a re-recording
// only changes the boxes.
'use strict';

// mulberry32: a small, well-mixed 32-bit generator; every draw is reproducible from the seed.
function generator(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// The draws every tree builder makes: an element of a list, a yes with probability p, and a
// whole number of pixels from lo to hi in steps.
function draws(rand) {
  return {
    pick: (list) => list[Math.floor(rand() * list.length)],
    chance: (p) => rand() < p,
    px: (lo, hi, step = 5) => lo + step * Math.floor(rand() * ((hi - lo) / step + 1)),
  };
}

// A family of `count` trees named tree-000 on, each built by `tree(rand)` from one stream.
function family(seed, count, tree) {
  const rand = generator(seed);
  const cases = {};
  for (let i = 0; i < count; i++) cases[`tree-${String(i).padStart(3, '0')}`] = tree(rand);
  return cases;
}

module.exports = { generator, draws, family };
