// The script library: run once into every new runtime, before any module. It turns the flat
// natives into what applications program against (element handles with chained methods, the View
// base class, the context object cx, the window object, tasks, timers, the theme and overlays)
// and freezes what it hands out, so that no script can patch the library for the others. Natives
// are looked up when called, never captured, so a native installed later is the one used.
"use strict";

// --- Language gaps of the engine, filled before the sandbox freezes the prototypes ---
(() => {
  const define = (target, name, value) => {
    if (!Object.prototype.hasOwnProperty.call(target, name)) {
      Object.defineProperty(target, name, { value, writable: true, enumerable: false, configurable: true });
    }
  };
  function at(index) {
    const length = this.length >>> 0;
    let i = Math.trunc(Number(index)) || 0;
    if (i < 0) i += length;
    return i < 0 || i >= length ? undefined : this[i];
  }
  function findLast(predicate, thisArg) {
    for (let i = (this.length >>> 0) - 1; i >= 0; i--) {
      if (predicate.call(thisArg, this[i], i, this)) return this[i];
    }
    return undefined;
  }
  function findLastIndex(predicate, thisArg) {
    for (let i = (this.length >>> 0) - 1; i >= 0; i--) {
      if (predicate.call(thisArg, this[i], i, this)) return i;
    }
    return -1;
  }
  const typed = Object.getPrototypeOf(Uint8Array.prototype);
  for (const proto of [Array.prototype, typed]) {
    define(proto, "at", at);
    define(proto, "findLast", findLast);
    define(proto, "findLastIndex", findLastIndex);
  }
  define(String.prototype, "at", function (index) {
    return at.call(String(this), index);
  });
  define(Object, "hasOwn", (object, key) => Object.prototype.hasOwnProperty.call(Object(object), key));
})();

(() => {
  const G = globalThis;
  const hasOwn = (o, k) => Object.prototype.hasOwnProperty.call(o, k);
  const isFiniteNumber = (v) => typeof v === "number" && Number.isFinite(v);

  // --- Element handles ---

  function childNode(value) {
    if (value !== null && typeof value === "object" && typeof value.__id === "number") return value.__id;
    if (typeof value === "string" || typeof value === "number" || typeof value === "boolean") {
      return __component("text", String(value));
    }
    if (value !== null && typeof value === "object" && value.__slot !== undefined) return __text_slot(value.__slot);
    if (value !== null && typeof value === "object" && value.__entity === true) return __child_view(value.__handle);
    throw new TypeError("child(value) expects an element, primitive text, or an entity from cx.new(Class, props)");
  }

  const MOTION_PROPERTIES = ["opacity", "width", "height", "left", "top"];
  const EASINGS = ["linear", "ease-in", "ease-out", "ease-in-out"];
  const MAX_MOTION_MS = 86400000;

  function motionProperty(property, api) {
    const p = String(property);
    if (!MOTION_PROPERTIES.includes(p)) throw new TypeError(api + " supports opacity, width, height, left or top");
    return p;
  }

  function milliseconds(value, name) {
    const n = Number(value);
    if (!Number.isFinite(n) || n < 0) throw new TypeError(name + " must be a finite non-negative number");
    if (n > MAX_MOTION_MS) throw new RangeError(name + " must not exceed 86400000 milliseconds");
    return n;
  }

  function stateMethod(name) {
    return function (declare) {
      if (typeof declare !== "function") throw new TypeError(name + "(declare) expects a function");
      declare(makeElement(__state(this.__id, name)));
      return this;
    };
  }

  function slotMethod(name) {
    return function (value) {
      __slot(this.__id, name, childNode(value));
      return this;
    };
  }

  const elementMethods = Object.create(null);
  Object.assign(elementMethods, {
    child(value) {
      __attach(this.__id, childNode(value));
      return this;
    },
    children(values) {
      for (const value of values) __attach(this.__id, childNode(value));
      return this;
    },
    map(transform) {
      if (typeof transform !== "function") throw new TypeError("map(transform) expects a function");
      return transform(this);
    },
    when(condition, branch) {
      if (!condition) return this;
      if (typeof branch !== "function") throw new TypeError("when(condition, branch) expects a function");
      const result = branch(this);
      if (result === undefined || result === null) throw new Error("when(...) must return the element");
      return result;
    },
    track_focus(handle) {
      let id = handle;
      if (typeof handle !== "number") {
        if (handle === null || typeof handle !== "object" || typeof handle.__handle !== "number") {
          throw new TypeError("track_focus(handle) expects a handle from cx.focus_handle()");
        }
        id = handle.__handle;
      }
      __apply(this.__id, "track_focus", [id]);
      return this;
    },
    track_scroll(handle) {
      if (handle === null || typeof handle !== "object" || typeof handle.__handle !== "number") {
        throw new TypeError("track_scroll(handle) expects a VirtualListScrollHandle");
      }
      __apply(this.__id, "track_scroll", [handle.__handle]);
      return this;
    },
    group_hover(group, declare) {
      if (typeof group !== "string" || group.length === 0) {
        throw new TypeError("group_hover(group, declare) expects the group's name first, as a non-empty string");
      }
      if (typeof declare !== "function") {
        throw new TypeError("group_hover(group, declare) expects a function second; it receives the element to style");
      }
      declare(makeElement(__group_hover(this.__id, group)));
      return this;
    },
    transition(property, options) {
      const p = motionProperty(property, "transition");
      const o = typeof options === "number" ? { duration: options } : options || {};
      const duration = milliseconds(o.duration === undefined ? 0 : o.duration, "transition duration");
      const delay = milliseconds(o.delay === undefined ? 0 : o.delay, "transition delay");
      const easing = o.easing === undefined ? "ease-out" : String(o.easing);
      if (!EASINGS.includes(easing)) {
        throw new TypeError("transition easing must be linear, ease-in, ease-out or ease-in-out");
      }
      __apply(this.__id, "transition", [p, duration, delay, easing]);
      return this;
    },
    spring(property, options = {}) {
      const p = motionProperty(property, "spring");
      const o = options || {};
      const response = milliseconds(o.response === undefined ? 250 : o.response, "spring response");
      const damping = Number(o.damping === undefined ? 1 : o.damping);
      if (!Number.isFinite(damping) || damping < 0) {
        throw new TypeError("spring damping must be a finite non-negative number");
      }
      const epsilon = Number(o.epsilon === undefined ? 0.001 : o.epsilon);
      if (!Number.isFinite(epsilon) || epsilon <= 0) throw new TypeError("spring epsilon must be a finite positive number");
      __apply(this.__id, "spring", [p, response, damping, epsilon]);
      return this;
    },
  });
  // Dock commands carry only numbers and names: the area and group a chrome handler was given.
  const PLACEMENTS = ["center", "left", "right", "bottom"];
  function placementOf(value, api) {
    if (value === undefined) return "center";
    if (!PLACEMENTS.includes(value)) throw new TypeError(api + ' expects "center", "left", "right" or "bottom"');
    return value;
  }
  function positionOf(value, api) {
    if (!Number.isSafeInteger(value) || value < 0) throw new TypeError(api + " expects a whole, non-negative position");
    return value;
  }
  function sizeOf(value, api) {
    if (typeof value !== "number" || !Number.isFinite(value)) throw new TypeError(api + " expects a finite number");
    if (value < 0) throw new RangeError(api + " expects a non-negative number");
    return value;
  }
  function dockOf(target, api) {
    if (target === null || typeof target !== "object" || typeof target.__dock !== "number") {
      throw new TypeError(api + " expects the group or dock your chrome handler was given as its first argument");
    }
    return target.__dock;
  }
  function groupOf(group, api) {
    const dock = dockOf(group, api);
    if (typeof group.node !== "number") {
      throw new TypeError(api + " expects a tab group, which is what tab_bar and empty_group are given");
    }
    return [dock, group.node];
  }
  function dockCommand(name, api, args) {
    return function (...given) {
      __apply(this.__id, name, args(api, ...given));
      return this;
    };
  }
  Object.assign(elementMethods, {
    select_tab: dockCommand("select_tab", "select_tab(group, index)", (api, g, i) => [...groupOf(g, api), positionOf(i, api)]),
    close_panel: dockCommand("close_panel", "close_panel(group, panel_id)", (api, g, id) => [...groupOf(g, api), Number(id)]),
    toggle_zoom: dockCommand("toggle_zoom", "toggle_zoom(group)", (api, g) => groupOf(g, api)),
    drag_tab: dockCommand("drag_tab", "drag_tab(group, index)", (api, g, i) => [...groupOf(g, api), positionOf(i, api)]),
    drop_tab: dockCommand("drop_tab", "drop_tab(group, index)",
                          (api, g, i) => [...groupOf(g, api), i === undefined ? -1 : positionOf(i, api)]),
    toggle_dock: dockCommand("toggle_dock", "toggle_dock(dock)", (api, d) => [dockOf(d, api), placementOf(d.placement, api)]),
    resize_dock: dockCommand("resize_dock", "resize_dock(dock)", (api, d) => [dockOf(d, api), placementOf(d.placement, api)]),
  });
  for (const name of ["content", "trigger", "input", "addon", "decrement_button", "increment_button", "image",
                      "fallback", "header", "panel"]) {
    elementMethods[name] = slotMethod(name);
  }
  for (const name of ["hover", "active", "focus", "range_style", "cell_style", "cell_active_style", "caret_style"]) {
    elementMethods[name] = stateMethod(name);
  }

  // Registered components validate their own methods: only structure and state styles are ours.
  const restrictedMethods = Object.create(null);
  for (const name of ["child", "children", "map", "when", "hover", "active", "focus", "group_hover", "range_style",
                      "cell_style", "cell_active_style", "caret_style"]) {
    restrictedMethods[name] = elementMethods[name];
  }
  // The tables are complete: frozen, a name read through their prototypes resolves the same way
  // every time, which the host then works out once.
  Object.freeze(elementMethods);
  Object.freeze(restrictedMethods);

  // One handle prototype per method table, shared by every element made with it: the host resolves
  // a read that reaches it (ordinary members, then the table's methods bound to the handle, then a
  // method recording the call by name), so making an element is making a two-field object. A list
  // renders thousands of elements a frame. The table of one dock area element gets a prototype of
  // its own, which goes with that element.
  const handleProtos = new Map();
  const handleProtoSet = new WeakSet();

  function newProto(table) {
    const proto = Object.freeze(__element_proto(Object.freeze(table)));
    handleProtoSet.add(proto);
    return proto;
  }

  function protoFor(table) {
    let proto = handleProtos.get(table);
    if (!proto) {
      proto = newProto(table);
      handleProtos.set(table, proto);
    }
    return proto;
  }

  function elementOf(id, table) {
    return { __proto__: protoFor(table), __id: id };
  }

  const isElement = (value) =>
    value !== null && typeof value === "object" && handleProtoSet.has(Object.getPrototypeOf(value));

  let elementProto;

  function makeElement(id) {
    return { __proto__: elementProto || (elementProto = protoFor(elementMethods)), __id: id };
  }

  // --- Backgrounds ---

  function makeBackground(kind, values, opacityFactor = 1, colorSpace = "srgb") {
    return Object.freeze({
      __background: true,
      kind,
      values: Object.freeze(values.map(String)),
      opacityFactor,
      colorSpace,
      opacity(factor) {
        const f = Number(factor);
        if (!Number.isFinite(f) || f < 0) throw new TypeError("background opacity must be a finite non-negative number");
        return makeBackground(kind, values, f, colorSpace);
      },
      color_space(space) {
        const s = String(space).toLowerCase();
        if (s !== "srgb" && s !== "oklab") throw new TypeError("background color_space must be srgb or oklab");
        return makeBackground(kind, values, opacityFactor, s);
      },
    });
  }

  function positive(value, name) {
    const n = Number(value);
    if (!Number.isFinite(n) || n <= 0) throw new TypeError(name + " must be a finite positive number");
    return n;
  }

  function gradientStop(stop, fallback, name) {
    if (typeof stop === "string") return [stop, fallback];
    if (stop !== null && typeof stop === "object" && stop.__backgroundStop === true) return [stop.color, stop.percentage];
    throw new TypeError(name + " must be a color or Background.stop(color, percentage)");
  }

  const Background = Object.freeze({
    solid: (color) => makeBackground("solid", [color]),
    stop(color, percentage) {
      if (!isFiniteNumber(percentage)) throw new TypeError("background stop percentage must be finite");
      return Object.freeze({ __backgroundStop: true, color: String(color), percentage });
    },
    linear_gradient(angle, from, to) {
      const a = Number(angle);
      if (!Number.isFinite(a)) throw new TypeError("gradient angle must be finite");
      const f = gradientStop(from, 0, "gradient from stop");
      const t = gradientStop(to, 1, "gradient to stop");
      return makeBackground("linear-gradient", [a, f[0], f[1], t[0], t[1]]);
    },
    pattern_slash: (color, width, interval) =>
      makeBackground("pattern-slash", [color, positive(width, "pattern width"), positive(interval, "pattern interval")]),
    checkerboard: (color, size) => makeBackground("checkerboard", [color, positive(size, "checkerboard size")]),
  });

  function asBackground(value) {
    if (value !== null && typeof value === "object" && value.__background === true) return value;
    return makeBackground("solid", [String(value)]);
  }

  // --- Paths ---

  const PERCENT = /^-?(\d+(\.\d*)?|\.\d+)%$/;

  function coordinate(value, label) {
    if (isFiniteNumber(value) || (typeof value === "string" && PERCENT.test(value))) return value;
    throw new TypeError(label + " must be a finite pixel number or percentage string");
  }

  function makePathBuilder(fill, width) {
    const commands = [];
    const builder = {};
    const needs = (name, args, count) => {
      if (args.length < count) throw new TypeError(name + " expects at least " + count + " argument(s)");
    };
    const points = (name, args, count) => {
      needs(name, args, count);
      const out = [];
      for (let i = 0; i < count; i++) out.push(coordinate(args[i], name + " coordinate"));
      return out;
    };
    const record = (command) => {
      commands.push(Object.freeze(command));
      return builder;
    };
    Object.assign(builder, {
      move_to: (...args) => record(["move_to", ...points("move_to", args, 2)]),
      line_to: (...args) => record(["line_to", ...points("line_to", args, 2)]),
      curve_to: (...args) => record(["curve_to", ...points("curve_to", args, 4)]),
      cubic_bezier_to: (...args) => record(["cubic_bezier_to", ...points("cubic_bezier_to", args, 6)]),
      arc_to(...args) {
        needs("arc_to", args, 7);
        const rotation = args[2];
        if (!isFiniteNumber(rotation)) throw new TypeError("arc rotation must be finite");
        return record(["arc_to", coordinate(args[0], "arc x radius"), coordinate(args[1], "arc y radius"), rotation,
                       args[3], args[4], coordinate(args[5], "arc destination x"),
                       coordinate(args[6], "arc destination y")]);
      },
      close: () => record(["close"]),
      dash_array(values) {
        if (fill) throw new TypeError("dash_array is only available on stroke paths");
        if (!Array.isArray(values) || !values.every((v) => isFiniteNumber(v) && v > 0)) {
          throw new TypeError("dash_array(values) expects positive finite pixel numbers");
        }
        return record(["dash_array", ...values]);
      },
      add_polygon(list, close) {
        if (!Array.isArray(list) || list.length === 0) throw new TypeError("add_polygon(points) expects a non-empty array");
        for (const p of list) {
          if (!Array.isArray(p) || p.length < 2 || typeof p[0] !== "number" || typeof p[1] !== "number") {
            throw new TypeError("each polygon point must be [x, y]");
          }
        }
        record(["move_to", list[0][0], list[0][1]]);
        for (let i = 1; i < list.length; i++) record(["line_to", list[i][0], list[i][1]]);
        if (close !== false) record(["close"]);
        return builder;
      },
      build: () => Object.freeze({ __path: true, fill, width, commands: Object.freeze(commands.slice()) }),
    });
    return builder;
  }

  const PathBuilder = Object.freeze({
    fill: () => makePathBuilder(true, 0),
    stroke: (width) => makePathBuilder(false, positive(width, "stroke width")),
  });

  function paintPath(path, background) {
    if (path === null || typeof path !== "object" || path.__path !== true) {
      throw new TypeError("window.paint_path(path, background) expects a Path built by PathBuilder");
    }
    const b = asBackground(background);
    const id = __path(path.fill, b.kind, b.values, b.opacityFactor, b.colorSpace, path.width);
    for (const command of path.commands) __apply(id, command[0], command.slice(1));
    return makeElement(id);
  }

  // --- Views ---

  let deferConstruction = false;

  class View {
    constructor(props) {
      if (!deferConstruction && typeof this.init === "function") this.init(props, ambientContext);
    }
  }

  G.__construct = (Class) => {
    deferConstruction = true;
    try {
      return new Class();
    } finally {
      deferConstruction = false;
    }
  };

  G.__initialize = (instance, props, cx) => {
    if (typeof instance.init === "function") instance.init(props, cx);
  };

  G.__checkpoint_view = (instance) => {
    const seen = new Set();
    const snapshots = [];
    let properties = 0;
    const visit = (object) => {
      if (object === null || (typeof object !== "object" && typeof object !== "function") || seen.has(object)) return;
      seen.add(object);
      if (seen.size > 10000) throw new RangeError("a nested view update reached the 10,000-object rollback limit");
      const descriptors = Object.getOwnPropertyDescriptors(object);
      const keys = Reflect.ownKeys(descriptors);
      properties += keys.length;
      if (properties > 100000) throw new RangeError("a nested view update reached the 100,000-property rollback limit");
      snapshots.push([object, descriptors, keys]);
      for (const key of keys) {
        if ("value" in descriptors[key]) visit(descriptors[key].value);
      }
    };
    visit(instance);
    return () => {
      for (let i = snapshots.length - 1; i >= 0; i--) {
        const [object, descriptors, keys] = snapshots[i];
        const had = new Set(keys);
        for (const key of Reflect.ownKeys(object)) {
          const now = Object.getOwnPropertyDescriptor(object, key);
          if (!had.has(key) && now && now.configurable) delete object[key];
        }
        for (const key of keys) {
          try {
            Object.defineProperty(object, key, descriptors[key]);
          } catch (e) {
            // a property frozen since the snapshot keeps its value
          }
        }
      }
    };
  };

  // --- Theme ---

  let themeText = null;
  let themeValue = null;
  let themeRevision = -1;
  G.__theme_dirty = true;

  function readTheme(generation) {
    const revision = generation === undefined ? __theme_revision() : __theme_revision(generation);
    if (!G.__theme_dirty && revision === themeRevision && themeValue !== null) return themeValue;
    const text = generation === undefined ? __theme_snapshot() : __theme_snapshot(generation);
    if (text !== themeText) {
      const theme = JSON.parse(text);
      for (const key of ["colors", "spacing", "radius"]) {
        if (theme[key] && typeof theme[key] === "object") Object.freeze(theme[key]);
      }
      if (theme.typography && typeof theme.typography === "object") {
        for (const key of Object.keys(theme.typography)) {
          const value = theme.typography[key];
          if (value !== null && typeof value === "object") Object.freeze(value);
        }
        Object.freeze(theme.typography);
      }
      themeText = text;
      themeValue = Object.freeze(theme);
    }
    themeRevision = revision;
    G.__theme_dirty = false;
    return themeValue;
  }

  G.__prepare_theme = () => {
    readTheme(undefined);
  };

  function setTheme(theme) {
    __set_theme(theme);
    G.__theme_dirty = true;
  }

  // --- Tasks and contexts ---

  function taskHandle(task) {
    return Object.freeze({
      cancel: () => __task_cancel(task),
      is_done: () => __task_is_done(task),
    });
  }

  function spawn(body, options) {
    if (typeof body !== "function") throw new TypeError("cx.spawn(fn) expects a function");
    const task = __task_new(options);
    let result;
    try {
      result = body(ambientContext);
    } catch (error) {
      __task_reject(task, error);
      return taskHandle(task);
    }
    Promise.resolve(result).then(
      () => __task_finish(task),
      (error) => __task_reject(task, error),
    );
    return taskHandle(task);
  }

  const timer = Object.freeze({
    after: (ms, handler, options) => taskHandle(__timer_after(Number(ms), handler, options)),
    every: (ms, handler, options) => taskHandle(__timer_every(Number(ms), handler, options)),
  });

  function makeContext(generation) {
    const scoped = generation !== undefined;
    return Object.freeze({
      theme: () => readTheme(generation),
      open_url: (url) => __open_url(generation, String(url)),
      open_path: (path) => __open_path(generation, String(path)),
      notify: scoped ? () => __cx_notify(generation) : () => __cx_notify_current(),
      focus_handle: () => focusHandle(__focus_handle_new()),
      new(Class, props) {
        if (typeof Class !== "function" || !(Class.prototype instanceof View)) {
          throw new TypeError("cx.new(Class, props) expects a View subclass");
        }
        return entityHandle(__view_new(Class, props));
      },
      sleep: (ms = 0) => __sleep(Number(ms)),
      spawn,
      timer,
      stop_propagation: () => __stop_propagation(),
      propagate: () => __propagate(),
      bind_keys(bindings) {
        if (!Array.isArray(bindings)) {
          throw new TypeError("cx.bind_keys(bindings) expects an array of { keystroke, action, context? }");
        }
        return __bind_keys(bindings);
      },
      read_from_clipboard: () => __clipboard_read_text(),
      write_to_clipboard: (text) => __clipboard_write_text(String(text)),
    });
  }

  const ambientContext = makeContext(undefined);
  G.__context = (generation) => makeContext(generation);
  G.__ambient_context = ambientContext;

  function withCx(body) {
    if (typeof body !== "function") throw new TypeError("with_cx(fn) expects a function");
    return body(ambientContext);
  }

  // --- Overlays and the window ---

  function overlayView(content, api) {
    if (typeof content !== "function" || content.prototype instanceof View) {
      throw new TypeError(api + " takes a function returning an element, not an element and not a view class");
    }
    class Overlay extends View {
      render() {
        return content();
      }
    }
    return __view_new(Overlay, undefined);
  }

  function withOverlay(content, api, open) {
    const view = overlayView(content, api);
    try {
      return open(view);
    } catch (error) {
      try {
        __view_release(view);
      } catch (ignored) {
        // the overlay's failure is the one worth reporting
      }
      throw error;
    }
  }

  G.window = Object.freeze({
    open_dialog: (content, options) => withOverlay(content, "window.open_dialog", (v) => __open_dialog(v, options)),
    close_dialog: () => __close_dialog(),
    close_all_dialogs: () => __close_all_dialogs(),
    has_active_dialog: () => __has_active_dialog(),
    open_sheet: (content) => withOverlay(content, "window.open_sheet", (v) => __open_sheet(undefined, v)),
    open_sheet_at: (placement, content) =>
      withOverlay(content, "window.open_sheet_at", (v) => __open_sheet(String(placement), v)),
    close_sheet: () => __close_sheet(),
    has_active_sheet: () => __has_active_sheet(),
    push_toast: (options) => __push_toast(options),
    remove_toast: (id) => __remove_toast(String(id)),
    clear_toasts: () => __clear_toasts(),
    get localStorage() {
      return G.localStorage;
    },
    get sessionStorage() {
      return G.sessionStorage;
    },
    paint_path: paintPath,
    rem_size: () => __window_rem_size(),
    line_height: () => __window_line_height(),
    viewport_size: () => __window_viewport_size(),
    bounds: () => __window_bounds(),
    mouse_position: () => __window_mouse_position(),
    appearance: () => __window_appearance(),
    is_window_active: () => __window_is_active(),
    is_maximized: () => __window_is_maximized(),
    dispatch_action: (action) => __dispatch_action(String(action)),
    set_rem_size: (size) => __window_set_rem_size(Number(size)),
    refresh: () => __window_refresh(),
    focus_next: () => __window_focus_next(),
    focus_prev: () => __window_focus_prev(),
    activate_window: () => __window_activate(),
    minimize_window: () => __window_minimize(),
    zoom_window: () => __window_zoom(),
    start_window_move: () => __window_start_move(),
    // No fullscreen natives are installed: these fail with the engine's reference error.
    is_fullscreen: () => __window_is_fullscreen(),
    toggle_fullscreen: () => __window_toggle_fullscreen(),
  });

  // --- Element factories ---

  // Every factory ends in __component (kind, text, state handle, index); the natives check kinds
  // and arguments, so a factory only shapes the call.
  const make = (kind, text, state, index) => makeElement(__component(kind, text, state, index));
  const named = (kind) => Object.freeze({ new: (id) => make(kind, String(id)) });
  const plain = (kind) => Object.freeze({ new: () => make(kind) });
  const indexed = (kind) => Object.freeze({ new: (id, index) => make(kind, String(id), undefined, index) });
  const retained = (kind) =>
    Object.freeze({
      new: (state) => makeElement(__retained_component(kind, state === null || state === undefined ? state : state.__handle)),
    });

  // The plain boxes are natives that take make's steps without its frames: a list row begins with
  // one, and three script calls were much of what making it cost. A host without that native (the
  // bare engine a benchmark runs this library on) keeps the script's own function.
  const box = (kind) =>
    typeof __element_function === "function" ? __element_function(kind, makeElement) : () => make(kind);
  const factories = {
    div: box("div"),
    h_flex: box("h_flex"),
    v_flex: box("v_flex"),
    svg: (path) => make("svg", String(path)),
    image: (path) => make("image", String(path)),
    h_resizable: (id) => make("h_resizable", String(id)),
    v_resizable: (id) => make("v_resizable", String(id)),
    resizable_panel: () => make("ResizablePanel"),
    fps_monitor: () => make("FpsMonitor"),
    dock_content: () => make("dock_content"),
    DatePicker: Object.freeze({
      new: (id, focus) =>
        make("DatePicker", String(id), focus === null || focus === undefined ? undefined : focus.__handle),
    }),
    Scrollbar: Object.freeze({
      new: (id) => make("Scrollbar", String(id)),
      horizontal: (id) => make("Scrollbar", String(id)).axis("horizontal"),
      vertical: (id) => make("Scrollbar", String(id)).axis("vertical"),
    }),
    TextView: Object.freeze({
      html: (id, text) => makeElement(__text_view(id, text, "html")),
      markdown: (id, text) => makeElement(__text_view(id, text, "markdown")),
    }),
    AvatarImage: Object.freeze({ new: (path) => make("AvatarImage", String(path)) }),
    AccordionHeader: Object.freeze({
      new(trigger) {
        if (!isElement(trigger)) {
          throw new TypeError(
            "AccordionHeader.new(trigger) expects an AccordionTrigger element: the heading owns the button that " +
              "opens the item, and base has none of its own",
          );
        }
        return make("AccordionHeader").trigger(trigger);
      },
    }),
    pagination_items: (current, total, visible) =>
      __pagination_items(Number(current), Number(total), visible === undefined ? 7 : Number(visible)),
    show_fps_monitor: (options) => __show_fps_monitor(options),
    hide_fps_monitor: () => __hide_fps_monitor(),
    fps_monitor_visible: () => __fps_monitor_visible(),
  };
  for (const kind of ["Button", "Link", "Checkbox", "Switch", "Tabs", "Tab", "Progress", "Radio", "Toggle",
                      "RadioGroup", "ToggleGroup", "Table", "TableHeader", "TableBody", "TableCaption", "Popover",
                      "HoverCard", "Popup", "Select", "Combobox", "Accordion", "AccordionTrigger", "Pagination"]) {
    factories[kind] = named(kind);
  }
  for (const kind of ["ProgressTrack", "ProgressIndicator", "Collapsible", "Avatar", "AvatarFallback", "AccordionItem",
                      "AccordionPanel"]) {
    factories[kind] = plain(kind);
  }
  for (const kind of ["TableRow", "TableHead", "TableCell"]) factories[kind] = indexed(kind);
  for (const kind of ["Input", "NumberInput", "Textarea", "Slider", "SliderTrack", "SliderIndicator", "SliderThumb",
                      "OtpInput"]) {
    factories[kind] = retained(kind);
  }

  // --- Lists ---

  // The checks come before the native so that a wrong call names the argument the script got wrong.
  function checkList(shape, count, getKey, render, renderRole) {
    if (typeof count !== "number" || !Number.isInteger(count) || count < 0) {
      throw new TypeError(shape + " needs a whole, non-negative item_count");
    }
    if (typeof getKey !== "function") throw new TypeError(shape + " needs get_key(index) to return each item's stable string key");
    if (typeof render !== "function") throw new TypeError(shape + " needs a render function; it is called " + renderRole);
  }

  const RANGE_ROLE = "once per visible range, not once per item";

  function virtualList(name, native) {
    return (id, count, sizes, getKey, render) => {
      const shape = name + "(id, item_count, item_sizes, get_key, render)";
      checkList(shape, count, getKey, render, RANGE_ROLE);
      if (Array.isArray(sizes) && sizes.length !== count) {
        throw new TypeError(shape + " was given " + sizes.length + " item sizes for " + count +
                            " items; pass one number, or exactly one per item");
      }
      return makeElement(native(String(id), count, sizes, getKey, render));
    };
  }

  factories.v_virtual_list = virtualList("v_virtual_list", (...a) => __v_virtual_list(...a));
  factories.h_virtual_list = virtualList("h_virtual_list", (...a) => __h_virtual_list(...a));
  factories.uniform_list = (id, count, getKey, render) => {
    checkList("uniform_list(id, item_count, get_key, render)", count, getKey, render, RANGE_ROLE);
    return makeElement(__uniform_list(String(id), count, getKey, render));
  };
  factories.list = (id, count, getKey, render) => {
    checkList("list(id, item_count, get_key, render)", count, getKey, render,
              "once per item on screen, with the item's index");
    const ranges = (range, cx) => {
      const items = [];
      for (let i = range.start; i < range.end; i++) items.push(render(i, cx));
      return items;
    };
    return makeElement(__list(String(id), count, getKey, ranges));
  };

  // --- Retained state handles ---

  // A handle holds only the state's number; its methods call the natives, which answer for a
  // released state themselves. Natives are looked up by name at the call.
  const native = (name) => (...args) => G[name](...args);
  const nullable = (value) => (value === undefined ? null : value);
  const textOf = (value) => (value === null || value === undefined ? "" : String(value));

  function entityHandle(handle) {
    return Object.freeze({
      __entity: true,
      __handle: handle,
      set_props: (props) => __view_set_props(handle, props),
      release: () => __view_release(handle),
    });
  }

  function focusHandle(handle) {
    return Object.freeze({
      __handle: handle,
      focus: () => __focus_focus(handle),
      is_focused: () => __focus_is_focused(handle),
      release: () => __focus_release(handle),
    });
  }

  // The methods input and text-area handles share; prefix picks the natives ("input", "textarea").
  function textHandle(prefix, handle, extra) {
    const call = (name, ...args) => native("__" + prefix + "_" + name)(handle, ...args);
    return Object.freeze({
      __handle: handle,
      value: () => call("value"),
      content: () => call("content"),
      tokens: () => call("tokens"),
      set_value: (value) =>
        value !== null && typeof value === "object" ? call("set_content", value) : call("set_value", textOf(value)),
      replace_with_token: (token) => call("replace_with_token", token),
      replace_range_with_token: (range, token) => call("replace_range_with_token", range, token),
      set_selected_range: (range) => call("set_selected_range", range),
      replace: (text) => call("replace", textOf(text)),
      on: (event, handler) => call("on", String(event), handler),
      release: () => call("release"),
      ...extra(call),
    });
  }

  const optionalNumber = (value) => (value === null || value === undefined ? null : Number(value));

  const InputState = Object.freeze({
    new: (options = {}) =>
      textHandle("input", __input_state_new(nullable(options.placeholder), nullable(options.value)), (call) => ({
        set_step: (n) => call("set_step", optionalNumber(n)),
        set_min: (n) => call("set_min", optionalNumber(n)),
        set_max: (n) => call("set_max", optionalNumber(n)),
        set_masked: (on) => call("set_masked", Boolean(on)),
        set_loading: (on) => call("set_loading", Boolean(on)),
      })),
  });

  const TextareaState = Object.freeze({
    new: (options = {}) =>
      textHandle(
        "textarea",
        __textarea_state_new(nullable(options.placeholder), nullable(options.value), nullable(options.rows)),
        (call) => ({
          set_rows: (rows) => call("set_rows", Number(rows)),
          set_auto_grow: (min, max) => call("set_auto_grow", Number(min), Number(max)),
          set_soft_wrap: (on) => call("set_soft_wrap", Boolean(on)),
          set_submit_on_enter: (on) => call("set_submit_on_enter", Boolean(on)),
        }),
      ),
  });

  const SliderState = Object.freeze({
    new(options = {}) {
      const min = options.min === undefined ? 0 : options.min;
      const max = options.max === undefined ? 100 : options.max;
      const step = options.step === undefined ? 1 : options.step;
      const scale = options.scale === undefined ? "linear" : String(options.scale);
      const start = options.value !== undefined ? options.value : options.min !== undefined ? options.min : 0;
      const handle = __slider_state_new(min, max, step, scale, Array.isArray(start) ? start : [start]);
      return Object.freeze({
        __handle: handle,
        value() {
          const values = __slider_value(handle);
          return Array.isArray(values) && values.length === 1 ? values[0] : values;
        },
        set_value: (value) => __slider_set_value(handle, Array.isArray(value) ? value : [value]),
        min_value: () => __slider_bounds(handle)[0],
        max_value: () => __slider_bounds(handle)[1],
        step_value: () => __slider_bounds(handle)[2],
        on: (event, handler) => __slider_on(handle, String(event), handler),
        release: () => __slider_release(handle),
      });
    },
  });

  const OtpState = Object.freeze({
    new(length, options = {}) {
      const handle = __otp_state_new(Number(length), nullable(options.value), Boolean(options.masked));
      return Object.freeze({
        __handle: handle,
        value: () => __otp_value(handle),
        set_value: (value) => __otp_set_value(handle, textOf(value)),
        len: () => __otp_len(handle),
        is_masked: () => __otp_is_masked(handle),
        set_masked: (on) => __otp_set_masked(handle, Boolean(on)),
        focus: () => __otp_focus(handle),
        on: (event, handler) => __otp_on(handle, String(event), handler),
        release: () => __otp_release(handle),
      });
    },
  });

  // Dates travel as a flat list of "YYYY-MM-DD" texts or nulls: one for a date, two for a range.
  function datesFromHost(list) {
    if (!Array.isArray(list)) return list;
    return list.length === 2 ? [list[0], list[1]] : list.length === 1 ? list[0] : null;
  }

  function datesToHost(value) {
    if (value === null || value === undefined) return [null];
    if (Array.isArray(value)) {
      if (value.length !== 2) throw new TypeError("set_value(value) range expects a two-element array [start, end]");
      return [value[0], value[1]];
    }
    if (typeof value === "string") return [value];
    throw new TypeError('set_value(value) expects null, a "YYYY-MM-DD" string, or a pair of those');
  }

  const CalendarState = Object.freeze({
    new() {
      const handle = __calendar_state_new();
      return Object.freeze({
        __handle: handle,
        month_days: () => __calendar_month_days(handle),
        year: () => __calendar_year(handle),
        month: () => __calendar_month(handle),
        today: () => __calendar_today(handle),
        next_month: () => __calendar_next_month(handle),
        prev_month: () => __calendar_prev_month(handle),
        value: () => datesFromHost(__calendar_value(handle)),
        set_value: (value) => __calendar_set_value(handle, datesToHost(value)),
        on: (event, handler) =>
          __calendar_on(handle, String(event), (dates, cx) => handler(datesFromHost(dates), cx)),
        release: () => __calendar_release(handle),
      });
    },
  });

  const VirtualListScrollHandle = Object.freeze({
    new() {
      const handle = __virtual_scroll_new();
      return Object.freeze({
        __handle: handle,
        // A missing index stays missing so that the native refuses it; null asks for the top too.
        scroll_to_item: (index, strategy = "top") =>
          __virtual_scroll_to_item(handle, index === undefined ? undefined : Number(index),
                                   strategy === null ? "top" : String(strategy)),
        scroll_to_bottom: () => __virtual_scroll_to_bottom(handle),
        release: () => __virtual_scroll_release(handle),
      });
    },
  });

  // --- Dock areas ---

  function dockAreaHandle(area) {
    const placed = (name, api) => (placement) => native(name)(area, placementOf(placement, api));
    return Object.freeze({
      __dock: area,
      __handle: area,
      add_panel(view, options = {}) {
        if (view === null || typeof view !== "object" || view.__entity !== true) {
          throw new TypeError("add_panel(view, options) expects a view from cx.new(Class): a panel's body is a view, not an element");
        }
        const o = options || {};
        if (typeof o.name !== "string" || o.name.length === 0) {
          throw new TypeError("add_panel(view, options) needs a name: it is what the panel is filed under in a saved " +
                              "layout, and what register_panel finds it again by");
        }
        const placement = placementOf(o.placement, "add_panel placement");
        const size = o.size === undefined ? -1 : sizeOf(o.size, "add_panel(view, options) size");
        const flag = (value) => (value === undefined ? true : Boolean(value));
        __dock_add_panel(area, view.__handle, o.name, placement, size, flag(o.closable), flag(o.zoomable), flag(o.visible));
      },
      remove_panel: (id) => __dock_remove_panel(area, positionOf(id, "remove_panel(id)")),
      panels: () => JSON.parse(__dock_panels(area)),
      dump: () => JSON.parse(__dock_dump(area)),
      load: (state) => __dock_load(area, JSON.stringify(state)),
      has_dock: placed("__dock_has", "has_dock(placement)"),
      is_dock_open: placed("__dock_is_open", "is_dock_open(placement)"),
      toggle_dock: placed("__dock_toggle", "toggle_dock(placement)"),
      remove_dock: placed("__dock_remove", "remove_dock(placement)"),
      dock_size: placed("__dock_size", "dock_size(placement)"),
      set_dock_size: (placement, size) =>
        __dock_set_size(area, placementOf(placement, "set_dock_size(placement, size)"),
                        sizeOf(size, "set_dock_size(placement, size)")),
      set_dock_collapsible: (placement, collapsible) =>
        __dock_set_collapsible(area, placementOf(placement, "set_dock_collapsible(placement, collapsible)"),
                               Boolean(collapsible)),
      is_locked: () => __dock_is_locked(area),
      set_locked: (locked) => __dock_set_locked(area, Boolean(locked)),
      is_zoomed: () => __dock_is_zoomed(area),
      zoom_out: () => __dock_zoom_out(area),
      release: () => __dock_release(area),
      on: (event, handler) => __dock_on(area, String(event), handler),
    });
  }

  const DockArea = Object.freeze({
    new(id, options) {
      const version = options === null || options === undefined ? undefined : options.version;
      if (version !== undefined && (!Number.isSafeInteger(version) || version < 0)) {
        throw new TypeError("DockArea.new(id, options) version expects a whole, non-negative safe integer");
      }
      return dockAreaHandle(__dock_area_new(String(id), version === undefined ? -1 : version));
    },
    register_panel(name, Class) {
      if (typeof name !== "string" || name.length === 0) {
        throw new TypeError("DockArea.register_panel(name, Class) needs the name the panel is added under");
      }
      if (typeof Class !== "function" || !(Class.prototype instanceof View)) {
        throw new TypeError("DockArea.register_panel(name, Class) expects the View subclass the panel is rebuilt from");
      }
      return __dock_register_panel(name, Class);
    },
  });

  // The dock area's element also takes its chrome hooks, each a renderer told which area it draws.
  const DOCK_HOOKS = ["tab_bar", "empty_group", "drop_indicator", "dock"];
  function dockArea(area) {
    if (area === null || typeof area !== "object" || typeof area.__dock !== "number") {
      throw new TypeError("dock_area(area) expects a DockArea from DockArea.new(id)");
    }
    const hooks = Object.create(elementMethods);
    for (const hook of DOCK_HOOKS) {
      hooks[hook] = function (render) {
        if (typeof render !== "function") throw new TypeError(hook + "(handler) expects a function returning an element");
        __apply(this.__id, hook, [(payload, cx) => {
          payload.__dock = area.__dock;
          return render(payload, cx);
        }]);
        return this;
      };
    }
    const id = __dock_area_element(area.__handle);
    return { __proto__: newProto(hooks), __id: id };
  }

  // --- Templates ---

  const SENTINEL_MESSAGE =
    "a template argument can be passed to a builder call but not computed on. Format or compare the value where " +
    "the template is called, and pass the result";

  function sentinel(index) {
    const refuse = () => {
      throw new TypeError(SENTINEL_MESSAGE);
    };
    return Object.freeze({ __slot: index, toString: refuse, valueOf: refuse, [Symbol.toPrimitive]: refuse });
  }

  // The template function records the body on its first call, through `record`, which gives the
  // template's id, and instantiates the recording with each call's arguments, giving the grafted
  // root's handle as `makeElement` makes it. It is a native function, so that the arguments reach
  // the slots as they were passed rather than collected into an array on every call.
  G.__template = (build) => {
    if (typeof build !== "function") throw new TypeError("template(build) expects a function that builds one element");
    const record = () => {
      const slots = Array.from({ length: build.length }, (_, i) => sentinel(i));
      __template_begin(build.length);
      let element;
      try {
        element = build(...slots);
      } catch (error) {
        __template_abort();
        throw error;
      }
      return __template_end(element === null || element === undefined ? undefined : element.__id);
    };
    return __template_function(record, makeElement);
  };

  // --- The library object ---

  // The element handle of a node number, for the host's own helpers (not part of the library).
  G.__make_element = makeElement;

  G.__vorn = Object.freeze({
    View,
    ...factories,
    Background,
    PathBuilder,
    InputState,
    TextareaState,
    SliderState,
    OtpState,
    CalendarState,
    VirtualListScrollHandle,
    DockArea,
    dock_area: dockArea,
    with_cx: withCx,
    set_theme: setTheme,
    __element: (id) => elementOf(id, restrictedMethods),
  });
})();

// --- Storage, files and child processes, in the shapes browsers and Node made familiar ---
(() => {
  const G = globalThis;

  function webStorage(session) {
    return Object.freeze({
      get length() {
        return __storage_length(session);
      },
      key(index) {
        const i = Number(index);
        if (!Number.isInteger(i) || i < 0) return null;
        const key = __storage_key(i, session);
        return key === undefined ? null : key;
      },
      getItem(key) {
        const value = __storage_get(String(key), session);
        return value === undefined ? null : value;
      },
      setItem: (key, value) => __storage_set(String(key), String(value), session),
      removeItem: (key) => __storage_remove(String(key), session),
      clear: () => __storage_clear(session),
      flush: () => __storage_flush(session),
    });
  }
  G.localStorage = webStorage(false);
  G.sessionStorage = webStorage(true);

  G.__shell_fs_dirent = (name, isDirectory) => Object.freeze({ name, isDirectory: () => isDirectory });
  G.__shell_fs_stats = (isFile, isDirectory, isSymbolicLink, size, mode, mtimeMs, atimeMs, birthtimeMs) =>
    Object.freeze({
      isFile: () => isFile,
      isDirectory: () => isDirectory,
      isSymbolicLink: () => isSymbolicLink,
      size,
      mode,
      mtimeMs,
      atimeMs,
      birthtimeMs,
      mtime: new Date(mtimeMs),
      atime: new Date(atimeMs),
      birthtime: new Date(birthtimeMs),
    });
  G.__shell_fs = Object.freeze({
    readFile: (path, encoding) => __fs_read(path, encoding),
    writeFile: (path, contents) => __fs_write(path, contents),
    readdir: (path, options) => __fs_readdir(path, options),
    exists: (path) => __fs_exists(path),
    unlink: (path) => __fs_unlink(path),
    rmdir: (path) => __fs_rmdir(path),
    mkdir: (path, options) => __fs_mkdir(path, options),
    stat: (path) => __fs_stat(path),
    lstat: (path) => __fs_lstat(path),
    rename: (from, to) => __fs_rename(from, to),
    readlink: (path) => __fs_readlink(path),
  });

  // The spawn native is kept here alone: scripts reach children only through process.spawn.
  const spawnNative = G.__process_spawn;
  delete G.__process_spawn;
  const childEvents = ["stdout", "stderr", "exit"];
  function spawn(command, args, options) {
    const handlers = { stdout: [], stderr: [], exit: [] };
    const dispatch = (event, payload, cx) => {
      const list = handlers[event];
      if (!list) return;
      for (const handler of list.slice()) handler(payload, cx);
    };
    const strings = args === undefined || args === null ? [] : Array.isArray(args) ? args.map((a) => String(a)) : args;
    const child = spawnNative(String(command), strings, options === undefined ? {} : options, dispatch);
    child.on = (event, handler) => {
      if (!childEvents.includes(event)) {
        throw new TypeError(
          'ChildProcess.on(event, handler): event must be "stdout", "stderr" or "exit", not ' + JSON.stringify(event),
        );
      }
      if (typeof handler !== "function") throw new TypeError("ChildProcess.on(event, handler) expects a function");
      handlers[event].push(handler);
      return child;
    };
    return Object.freeze(child);
  }
  G.process = Object.freeze({
    run: (...args) => __process_run(...args),
    spawn,
    nextTick: (callback, ...args) => {
      Promise.resolve().then(() => callback(...args));
    },
    exit: (code = 0) => __process_exit(Number(code)),
    platform: G.__shell_platform,
    arch: G.__shell_arch,
    get env() {
      return __process_env();
    },
    get dataDir() {
      return __process_data_dir();
    },
  });
})();

// --- The small standard library of web pages and server-side script hosts: console, Buffer,
// hashing, compression, paths, URLs, fetch, os and text encoding, over the natives ---
(() => {
  const G = globalThis;
  const WINDOWS = G.__shell_is_windows === true;
  const SEP = WINDOWS ? "\\" : "/";

  G.console = Object.freeze({
    log: (...args) => __console_log(...args),
    debug: (...args) => __console_debug(...args),
    info: (...args) => __console_info(...args),
    warn: (...args) => __console_warn(...args),
    error: (...args) => __console_error(...args),
  });

  // --- Bytes and text ---

  // UTF-8 through the engine's URI component coding: an unpaired surrogate throws its URIError.
  function utf8Encode(text) {
    const encoded = encodeURIComponent(text);
    const out = [];
    for (let i = 0; i < encoded.length; i++) {
      const c = encoded.charCodeAt(i);
      if (c === 37) {
        out.push(parseInt(encoded.substr(i + 1, 2), 16));
        i += 2;
      } else {
        out.push(c);
      }
    }
    return out;
  }
  const HEX = Array.from({ length: 256 }, (_, i) => (i < 16 ? "0" : "") + i.toString(16));
  const PERCENT = HEX.map((h) => "%" + h);
  // Texts are joined from arrays of pieces: growing a string a piece at a time copies it each time.
  function utf8Decode(bytes) {
    const pieces = new Array(bytes.length);
    for (let i = 0; i < bytes.length; i++) pieces[i] = PERCENT[bytes[i]];
    return decodeURIComponent(pieces.join(""));
  }
  function hexEncode(bytes) {
    const pieces = new Array(bytes.length);
    for (let i = 0; i < bytes.length; i++) pieces[i] = HEX[bytes[i]];
    return pieces.join("");
  }

  const B64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  function base64Encode(bytes) {
    const pieces = [];
    for (let i = 0; i < bytes.length; i += 3) {
      const left = bytes.length - i;
      const n = (bytes[i] << 16) | ((left > 1 ? bytes[i + 1] : 0) << 8) | (left > 2 ? bytes[i + 2] : 0);
      pieces.push(
        B64[(n >> 18) & 63] + B64[(n >> 12) & 63] + (left > 1 ? B64[(n >> 6) & 63] : "=") + (left > 2 ? B64[n & 63] : "="),
      );
    }
    return pieces.join("");
  }
  function base64Digit(ch) {
    const d = ch === undefined ? -1 : B64.indexOf(ch);
    if (d < 0) throw new TypeError("invalid base64");
    return d;
  }
  function base64Decode(text) {
    const s = String(text).replace(/\s+/g, "");
    const out = [];
    for (let i = 0; i < s.length; i += 4) {
      const a = base64Digit(s[i]);
      const b = base64Digit(s[i + 1]);
      out.push(((a << 2) | (b >> 4)) & 255);
      if (s[i + 2] === "=") {
        if (s[i + 3] !== "=") throw new TypeError("invalid base64");
        continue;
      }
      const c = base64Digit(s[i + 2]);
      out.push(((b << 4) | (c >> 2)) & 255);
      if (s[i + 3] === "=") continue;
      const d = base64Digit(s[i + 3]);
      out.push(((c << 6) | d) & 255);
    }
    return out;
  }

  class Buffer extends Uint8Array {
    static from(value, encoding = "utf8") {
      if (typeof value === "string") {
        const name = String(encoding).toLowerCase();
        if (name === "hex") {
          const out = new Buffer(value.length >> 1);
          for (let i = 0; i < out.length; i++) out[i] = parseInt(value.substr(2 * i, 2), 16);
          return out;
        }
        return new Buffer(name === "base64" ? base64Decode(value) : utf8Encode(value));
      }
      if (value instanceof ArrayBuffer) return new Buffer(value);
      return new Buffer(value);
    }
    static alloc(size, fill = 0) {
      return new Buffer(size).fill(fill);
    }
    static allocUnsafe(size) {
      return new Buffer(size);
    }
    static isBuffer(value) {
      return value instanceof Buffer;
    }
    static byteLength(value, encoding) {
      return Buffer.from(value, encoding).length;
    }
    static concat(list, length) {
      const total = length === undefined ? list.reduce((n, item) => n + item.length, 0) : length;
      const out = new Buffer(total);
      let at = 0;
      for (const item of list) {
        if (at >= total) break;
        const part = item.length > total - at ? item.subarray(0, total - at) : item;
        out.set(part, at);
        at += part.length;
      }
      return out;
    }
    toString(encoding = "utf8", start = 0, end = this.length) {
      const bytes = this.subarray(start, end);
      const name = String(encoding).toLowerCase();
      if (name === "hex") return hexEncode(bytes);
      if (name === "base64") return base64Encode(bytes);
      return utf8Decode(bytes);
    }
  }
  const toBuffer = (bytes) => new Buffer(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  G.Buffer = Buffer;
  G.__shell_buffer = Object.freeze({ Buffer });

  function byteInput(value, name) {
    if (typeof value === "string") return new Uint8Array(utf8Encode(value));
    if (value instanceof Uint8Array) return value;
    throw new TypeError(name + " expects a string or Uint8Array");
  }

  // --- Hashing and random numbers ---

  const HASH_LIMIT = 67108864;
  const algorithmName = (name) => String(name).toLowerCase().replace(/-/g, "");

  function createHash(algorithm) {
    if (algorithmName(algorithm) !== "sha256") throw new TypeError("'" + algorithm + "' not available");
    // Each update is hashed as it arrives: nothing is copied or kept, and a buffer reused
    // between updates hashes the bytes it held at each call.
    const state = __crypto_sha256_begin();
    let total = 0;
    let done = false;
    const hash = {
      update(data) {
        if (done) throw new Error("Digest already called");
        const bytes = byteInput(data, "Hash.update");
        if (total + bytes.length > HASH_LIMIT) throw new RangeError("hash input exceeds the 64 MiB limit");
        total += bytes.length;
        __crypto_sha256_update(state, bytes);
        return hash;
      },
      digest(encoding) {
        if (done) throw new Error("Digest already called");
        done = true;
        const digest = toBuffer(__crypto_sha256_digest(state));
        if (encoding === undefined) return digest;
        const name = String(encoding).toLowerCase();
        if (name === "hex") return hexEncode(digest);
        if (name === "base64") return base64Encode(digest);
        if (name === "utf8" || name === "utf-8") return utf8Decode(digest);
        throw new TypeError("unsupported digest encoding: " + encoding);
      },
    };
    return hash;
  }

  const INTEGER_ARRAYS = [
    Int8Array,
    Uint8Array,
    Uint8ClampedArray,
    Int16Array,
    Uint16Array,
    Int32Array,
    Uint32Array,
    BigInt64Array,
    BigUint64Array,
  ];
  function getRandomValues(array) {
    if (!INTEGER_ARRAYS.some((T) => array instanceof T)) {
      throw new TypeError("crypto.getRandomValues expects an integer typed array");
    }
    if (array.byteLength > 65536) throw new RangeError("crypto.getRandomValues accepts at most 65536 bytes");
    new Uint8Array(array.buffer, array.byteOffset, array.byteLength).set(__crypto_random(array.byteLength));
    return array;
  }
  function randomUUID() {
    const b = __crypto_random(16);
    b[6] = (b[6] & 0x0f) | 0x40;
    b[8] = (b[8] & 0x3f) | 0x80;
    const h = hexEncode(b);
    return [h.slice(0, 8), h.slice(8, 12), h.slice(12, 16), h.slice(16, 20), h.slice(20)].join("-");
  }
  const randomBytes = (size) => toBuffer(__crypto_random(size));
  const subtle = Object.freeze({
    digest(algorithm, data) {
      return new Promise((resolve) => {
        const name = algorithm !== null && typeof algorithm === "object" ? algorithm.name : algorithm;
        if (algorithmName(name) !== "sha256") throw new TypeError("unsupported digest algorithm");
        let bytes;
        if (data instanceof ArrayBuffer) bytes = new Uint8Array(data);
        else if (ArrayBuffer.isView(data)) bytes = new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
        else throw new TypeError("crypto.subtle.digest expects a BufferSource");
        const d = __crypto_sha256(bytes);
        resolve(d.buffer.slice(d.byteOffset, d.byteOffset + d.byteLength));
      });
    },
  });
  const webcrypto = Object.freeze({ getRandomValues, randomUUID, subtle });
  G.crypto = webcrypto;
  G.__shell_crypto = Object.freeze({
    createHash,
    randomBytes,
    randomUUID,
    getRandomValues,
    crypto: webcrypto,
    webcrypto,
  });

  // --- Compression ---

  G.__shell_zlib = Object.freeze({
    deflateSync: (data) => toBuffer(__zlib_deflate(byteInput(data, "zlib.deflateSync"))),
    inflateSync: (data) => toBuffer(__zlib_inflate(byteInput(data, "zlib.inflateSync"))),
    gzipSync: (data) => toBuffer(__zlib_gzip(byteInput(data, "zlib.gzipSync"))),
    gunzipSync: (data) => toBuffer(__zlib_gunzip(byteInput(data, "zlib.gunzipSync"))),
  });

  // --- Paths ---

  function normalize(path) {
    let s = String(path).replace(/\\/g, "/");
    let drive = "";
    if (WINDOWS && /^[A-Za-z]:/.test(s)) {
      drive = s.slice(0, 2);
      s = s.slice(2);
    }
    const absolute = s.startsWith("/") || drive !== "";
    const parts = [];
    for (const part of s.split("/")) {
      if (part === "" || part === ".") continue;
      if (part === "..") {
        if (parts.length > 0 && parts[parts.length - 1] !== "..") parts.pop();
        else if (!absolute) parts.push("..");
        continue;
      }
      parts.push(part);
    }
    let out = (drive ? drive + "/" : absolute ? "/" : "") + parts.join("/");
    if (out === "") out = absolute ? "/" : ".";
    return WINDOWS ? out.replace(/\//g, "\\") : out;
  }
  function isAbsolute(path) {
    const s = String(path);
    return s.startsWith("/") || s.startsWith("\\") || (WINDOWS && s.length > 2 && s[1] === ":");
  }
  const join = (...parts) =>
    normalize(
      parts
        .map(String)
        .filter((p) => p !== "")
        .join(SEP),
    );
  const resolve = (...parts) => normalize(parts.map(String).join(SEP));
  function basename(path, suffix) {
    const parts = String(path).replace(/\\/g, "/").split("/").filter(Boolean);
    let base = parts.length > 0 ? parts[parts.length - 1] : "";
    if (suffix !== undefined && String(suffix) !== "" && base.endsWith(String(suffix))) {
      base = base.slice(0, base.length - String(suffix).length);
    }
    return base;
  }
  function dirname(path) {
    const n = normalize(path);
    const i = Math.max(n.lastIndexOf("/"), n.lastIndexOf("\\"));
    if (i < 0) return ".";
    if (i === 0) return SEP;
    return n.slice(0, i);
  }
  function extname(path) {
    const base = basename(path);
    const i = base.lastIndexOf(".");
    return i > 0 ? base.slice(i) : "";
  }
  // Names on Linux are case-sensitive, so leading parts match only when equal.
  const samePart = WINDOWS ? (a, b) => a.toLowerCase() === b.toLowerCase() : (a, b) => a === b;
  function relative(from, to) {
    const a = normalize(from).split(/[\\/]/).filter(Boolean);
    const b = normalize(to).split(/[\\/]/).filter(Boolean);
    let i = 0;
    while (i < a.length && i < b.length && samePart(a[i], b[i])) i++;
    return a
      .slice(i)
      .map(() => "..")
      .concat(b.slice(i))
      .join(SEP);
  }
  function parse(path) {
    const s = String(path);
    const root = isAbsolute(s) ? SEP : "";
    const base = basename(s);
    const ext = extname(s);
    const dir = /[\\/]/.test(s.replace(/[\\/]+$/, "")) ? dirname(s) : "";
    return { root, dir, base, ext, name: ext ? base.slice(0, base.length - ext.length) : base };
  }
  function format(parts) {
    const head = parts.dir || parts.root || "";
    const tail = parts.base || (parts.name || "") + (parts.ext || "");
    // A root or dir that already ends in a separator gets no second one.
    const sep = head && !/[\\/]$/.test(head) ? SEP : "";
    return head + sep + tail;
  }
  G.__shell_path = Object.freeze({
    sep: SEP,
    delimiter: WINDOWS ? ";" : ":",
    normalize,
    isAbsolute,
    join,
    resolve,
    basename,
    dirname,
    extname,
    relative,
    parse,
    format,
  });

  // --- URLs ---

  const percentDecode = (text) => {
    try {
      return decodeURIComponent(text);
    } catch {
      return text;
    }
  };
  class URLSearchParams {
    #list = [];
    constructor(init = "") {
      let s = String(init);
      if (s.startsWith("?")) s = s.slice(1);
      for (const part of s.split("&")) {
        if (part === "") continue;
        const eq = part.indexOf("=");
        const name = eq < 0 ? part : part.slice(0, eq);
        const value = eq < 0 ? "" : part.slice(eq + 1);
        this.#list.push([percentDecode(name), percentDecode(value)]);
      }
    }
    append(name, value) {
      this.#list.push([String(name), String(value)]);
    }
    get(name) {
      const entry = this.#list.find(([k]) => k === String(name));
      return entry ? entry[1] : null;
    }
    getAll(name) {
      return this.#list.filter(([k]) => k === String(name)).map(([, v]) => v);
    }
    has(name) {
      return this.#list.some(([k]) => k === String(name));
    }
    set(name, value) {
      this.delete(name);
      this.append(name, value);
    }
    delete(name) {
      this.#list = this.#list.filter(([k]) => k !== String(name));
    }
    toString() {
      return this.#list.map(([k, v]) => encodeURIComponent(k) + "=" + encodeURIComponent(v)).join("&");
    }
    entries() {
      return this.#list.map(([k, v]) => [k, v])[Symbol.iterator]();
    }
    [Symbol.iterator]() {
      return this.entries();
    }
  }

  class URL {
    #protocol = "";
    #host = "";
    #pathname = "/";
    #hash = "";
    #params = new URLSearchParams();
    // The query as written and its parameters' text then: an unchanged query keeps its own
    // spelling ("+", "%2B" and bare names mean different things to servers).
    #rawSearch = "";
    #parsedSearch = "";
    constructor(input, base) {
      let text = String(input);
      if (base !== undefined && base !== null && !text.includes(":")) {
        const b = String(base);
        text = b.slice(0, b.lastIndexOf("/") + 1) + text;
      }
      this.#parse(text);
    }
    #parse(text) {
      const colon = text.indexOf(":");
      if (colon <= 0) throw new TypeError("invalid URL");
      let rest = text.slice(colon + 1);
      let host = "";
      if (rest.startsWith("//")) {
        const m = /[/?#]/.exec(rest.slice(2));
        const end = m ? m.index + 2 : rest.length;
        host = rest.slice(2, end);
        rest = rest.slice(end);
      }
      let hash = "";
      const h = rest.indexOf("#");
      if (h >= 0) {
        hash = rest.slice(h);
        rest = rest.slice(0, h);
      }
      let search = "";
      const q = rest.indexOf("?");
      if (q >= 0) {
        search = rest.slice(q);
        rest = rest.slice(0, q);
      }
      this.#protocol = text.slice(0, colon + 1);
      this.#host = host;
      this.#pathname = rest === "" ? "/" : rest;
      this.#hash = hash;
      this.#params = new URLSearchParams(search);
      this.#rawSearch = search === "?" ? "" : search;
      this.#parsedSearch = this.#params.toString();
    }
    get protocol() {
      return this.#protocol;
    }
    get host() {
      return this.#host;
    }
    // The port follows the host's last ':' (after the brackets of an IPv6 literal).
    #portColon() {
      const from = this.#host.startsWith("[") ? this.#host.indexOf("]") : 0;
      const i = this.#host.lastIndexOf(":");
      return i > 0 && i > from ? i : -1;
    }
    get hostname() {
      const i = this.#portColon();
      return i < 0 ? this.#host : this.#host.slice(0, i);
    }
    get port() {
      const i = this.#portColon();
      return i < 0 ? "" : this.#host.slice(i + 1);
    }
    get pathname() {
      return this.#pathname;
    }
    get search() {
      const text = this.#params.toString();
      if (text === this.#parsedSearch) return this.#rawSearch;
      return text ? "?" + text : "";
    }
    get searchParams() {
      return this.#params;
    }
    get hash() {
      return this.#hash;
    }
    get origin() {
      return this.#protocol + "//" + this.#host;
    }
    get href() {
      return this.#protocol + (this.#host ? "//" + this.#host : "") + this.#pathname + this.search + this.#hash;
    }
    set href(text) {
      this.#parse(String(text));
    }
    toString() {
      return this.href;
    }
    toJSON() {
      return this.href;
    }
  }
  function pathToFileURL(path) {
    return new URL("file://" + (WINDOWS ? "/" : "") + String(path).replace(/\\/g, "/"));
  }
  function fileURLToPath(url) {
    const u = url instanceof URL ? url : new URL(String(url));
    if (u.protocol !== "file:") throw new TypeError("URL is not file:");
    const path = percentDecode(u.pathname);
    return WINDOWS ? path.slice(1).replace(/\//g, "\\") : path;
  }
  G.URL = URL;
  G.URLSearchParams = URLSearchParams;
  G.__shell_url = Object.freeze({ URL, URLSearchParams, pathToFileURL, fileURLToPath });

  // --- fetch ---

  const FETCH_OPTIONS = ["method", "headers", "body"];
  G.fetch = (url, options) => {
    const href = new URL(String(url)).href;
    let method = "GET";
    const headers = [];
    let body;
    if (options !== undefined && options !== null) {
      if (typeof options !== "object" || Array.isArray(options)) {
        throw new TypeError("fetch(url, options) expects an options object");
      }
      for (const key of Object.keys(options)) {
        if (!FETCH_OPTIONS.includes(key)) {
          throw new TypeError("unknown option `" + key + "` for fetch(url, options); expected method, headers or body");
        }
      }
      if (options.method !== undefined) method = String(options.method);
      const h = options.headers;
      if (h !== undefined) {
        if (h === null || typeof h !== "object" || Array.isArray(h)) {
          throw new TypeError("fetch(url, options).headers expects a plain object of string values");
        }
        for (const key of Object.keys(h)) {
          if (typeof h[key] !== "string") throw new TypeError("fetch(url, options).headers expects string header values");
          headers.push(key, h[key]);
        }
      }
      if (options.body !== undefined) {
        if (typeof options.body !== "string" && !(options.body instanceof Uint8Array)) {
          throw new TypeError("fetch(url, options).body expects a string or Uint8Array");
        }
        body = options.body;
      }
    }
    return __fetch_send(href, method, headers, body);
  };
  G.__shell_fetch_response = (status, url, text, bytes) =>
    Object.freeze({
      status,
      ok: status >= 200 && status <= 299,
      url,
      text: () => Promise.resolve(text),
      json: () => new Promise((done) => done(JSON.parse(text))),
      arrayBuffer: () => Promise.resolve(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength)),
      bytes: () => Promise.resolve(bytes.slice()),
    });

  // --- os ---

  G.__shell_os = Object.freeze({
    platform: () => G.__shell_platform,
    arch: () => G.__shell_arch,
    EOL: WINDOWS ? "\r\n" : "\n",
    homedir: () => __os_homedir(),
  });

  // --- Text encoding (UTF-8 only) ---

  class TextEncoder {
    get encoding() {
      return "utf-8";
    }
    encode(text) {
      return __text_encode(text);
    }
    encodeInto(text, destination) {
      return __text_encode_into(text, destination);
    }
  }
  const UTF8_LABELS = ["utf-8", "utf8", "unicode-1-1-utf-8"];
  class TextDecoder {
    #fatal = false;
    #ignoreBOM = false;
    constructor(label, options) {
      if (label !== undefined && label !== null) {
        const name = String(label).trim().toLowerCase();
        if (!UTF8_LABELS.includes(name)) {
          throw new RangeError(
            "TextDecoder encoding `" + String(label) + "` is not supported; only utf-8 is available",
          );
        }
      }
      if (options !== undefined && options !== null) {
        if (options.fatal !== undefined && options.fatal !== null) this.#fatal = Boolean(options.fatal);
        if (options.ignoreBOM !== undefined && options.ignoreBOM !== null) this.#ignoreBOM = Boolean(options.ignoreBOM);
      }
      this._pending = new Uint8Array(0);
      this._started = false;
    }
    get encoding() {
      return "utf-8";
    }
    get fatal() {
      return this.#fatal;
    }
    get ignoreBOM() {
      return this.#ignoreBOM;
    }
    decode(input, options) {
      return __text_decode(this, input, options);
    }
  }
  G.TextEncoder = TextEncoder;
  G.TextDecoder = TextDecoder;
})();
