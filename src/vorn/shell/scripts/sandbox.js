// Run once after the script library, outside development mode: names scripts must not reach get
// a function that says what to use instead, dynamic code is withheld, and the prototypes the
// library relies on are frozen so that no script can patch them for the others.
(() => {
  const withheld = [
    ["setTimeout", "use cx.timer.after(ms, callback)"],
    ["setInterval", "use cx.timer.every(ms, callback)"],
    ["clearTimeout", "cancel the handle returned by cx.timer.after"],
    ["clearInterval", "cancel the handle returned by cx.timer.every"],
    ["require", "this runtime uses ES modules; use `import`"],
  ];
  for (const [name, hint] of withheld) {
    if (!(name in globalThis)) {
      globalThis[name] = function () {
        throw new TypeError("`" + name + "` is not available in the shell: " + hint);
      };
    }
  }
  const hint = "the shell sandbox withholds dynamic code; enable development mode to allow it";
  const denial = (label) =>
    function () {
      throw new TypeError(label + " is disabled: " + hint);
    };
  const redefine = (fn, label) => {
    const d = denial(label);
    Object.defineProperty(Object.getPrototypeOf(fn), "constructor", {
      value: d,
      writable: true,
      enumerable: false,
      configurable: true,
    });
    return d;
  };
  const functionDenial = redefine(function () {}, "the Function constructor");
  redefine(async function () {}, "the AsyncFunction constructor");
  redefine(function* () {}, "the GeneratorFunction constructor");
  redefine(async function* () {}, "the AsyncGeneratorFunction constructor");
  functionDenial.prototype = Function.prototype;
  globalThis.Function = functionDenial;
  delete globalThis.eval;
  Object.freeze(Object.prototype);
  Object.freeze(Array.prototype);
  Object.freeze(Function.prototype);
  Object.freeze(String.prototype);
  Object.freeze(Number.prototype);
})();
