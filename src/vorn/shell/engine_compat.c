/* What the script shell needs of the engine that this engine version does not export: promise
   state and result, the promise test, a module's namespace and Uint8Array helpers, under the
   names later engine versions give them; the test of an object that may be handed out again;
   the read of a global variable as a script's code makes it; the test of objects whose reads
   cannot change; and the making of an object over another's shape. Compiled as the engine
   library's one translation unit, with the engine's source included first, because these read
   the engine's own records. */
#include "quickjs.c"

int JS_PromiseState(JSContext* ctx, JSValue promise) {
  JSPromiseData* s = JS_GetOpaque(promise, JS_CLASS_PROMISE);
  return s ? (int)s->promise_state : -1;
}

JSValue JS_PromiseResult(JSContext* ctx, JSValue promise) {
  JSPromiseData* s = JS_GetOpaque(promise, JS_CLASS_PROMISE);
  return s ? JS_DupValue(ctx, s->promise_result) : JS_UNDEFINED;
}

int JS_IsPromise(JSValueConst value) { return JS_GetOpaque(value, JS_CLASS_PROMISE) != NULL; }

JSValue JS_GetModuleNamespace(JSContext* ctx, JSModuleDef* m) { return js_get_module_ns(ctx, m); }

JSValue JS_NewUint8ArrayCopy(JSContext* ctx, const uint8_t* buf, size_t len) {
  JSValue args[3];
  JSValue obj;
  args[0] = JS_NewArrayBufferCopy(ctx, buf, len);
  if (JS_IsException(args[0])) return args[0];
  args[1] = JS_UNDEFINED;
  args[2] = JS_UNDEFINED;
  /* The engine's own constructor with its own prototype: a script that replaced the global
     Uint8Array does not change what the host makes. */
  obj = js_typed_array_constructor(ctx, JS_UNDEFINED, 3, args, JS_CLASS_UINT8_ARRAY);
  JS_FreeValue(ctx, args[0]);
  return obj;
}

JSValue JS_NewUint8ArrayOver(JSContext* ctx, JSValueConst buffer) {
  JSValue args[3];
  args[0] = buffer;
  args[1] = JS_UNDEFINED;
  args[2] = JS_UNDEFINED;
  return js_typed_array_constructor(ctx, JS_UNDEFINED, 3, args, JS_CLASS_UINT8_ARRAY);
}

uint8_t* JS_GetUint8Array(JSContext* ctx, size_t* psize, JSValueConst obj) {
  JSObject* p;
  size_t offset, length, element, size;
  uint8_t* data;
  JSValue buffer;
  if (JS_VALUE_GET_TAG(obj) != JS_TAG_OBJECT) goto fail;
  p = JS_VALUE_GET_OBJ(obj);
  if (p->class_id != JS_CLASS_UINT8_ARRAY && p->class_id != JS_CLASS_UINT8C_ARRAY) goto fail;
  buffer = JS_GetTypedArrayBuffer(ctx, obj, &offset, &length, &element);
  if (JS_IsException(buffer)) return NULL;
  data = JS_GetArrayBuffer(ctx, &size, buffer);
  JS_FreeValue(ctx, buffer);
  if (!data) return NULL;
  *psize = length;
  return data + offset;
fail:
  JS_ThrowTypeError(ctx, "not a Uint8Array");
  return NULL;
}

int JS_IsSoleUntouchedObject(JSValueConst value, JSClassID class_id, JSValueConst proto) {
  JSObject* p;
  if (JS_VALUE_GET_TAG(value) != JS_TAG_OBJECT || JS_VALUE_GET_TAG(proto) != JS_TAG_OBJECT) return 0;
  p = JS_VALUE_GET_OBJ(value);
  /* prop_count counts deleted properties too: an object that ever had one is not reused. */
  return p->header.ref_count == 1 && p->class_id == class_id && p->extensible && !p->first_weak_ref &&
         p->shape->prop_count == 0 && p->shape->proto == JS_VALUE_GET_OBJ(proto);
}

void* JS_SoleUntouchedOpaque(JSValueConst value, JSClassID class_id, JSValueConst proto) {
  return JS_IsSoleUntouchedObject(value, class_id, proto) ? JS_VALUE_GET_OBJ(value)->u.opaque : NULL;
}

JSValue JS_GetGlobalVarValue(JSContext* ctx, JSAtom atom) { return JS_GetGlobalVar(ctx, atom, TRUE); }

int JS_IsSettledChain(JSValueConst value, int values) {
  JSObject* p;
  JSShapeProperty* prs;
  int i;
  if (JS_VALUE_GET_TAG(value) != JS_TAG_OBJECT) return 0;
  for (p = JS_VALUE_GET_OBJ(value); p; p = p->shape->proto) {
    if (p->extensible || p->is_exotic || p->fast_array) return 0;
    for (i = 0, prs = get_shape_prop(p->shape); i < p->shape->prop_count; i++, prs++) {
      if (prs->atom == JS_ATOM_NULL) continue; /* a deleted property */
      if (prs->flags & JS_PROP_CONFIGURABLE) return 0;
      if (values && ((prs->flags & JS_PROP_TMASK) != JS_PROP_NORMAL || (prs->flags & JS_PROP_WRITABLE))) return 0;
    }
  }
  return 1;
}

JSValue JS_NewObjectOfShape(JSContext* ctx, JSValueConst model, JSValue value) {
  JSObject *m, *p;
  JSShape* sh;
  JSValue obj;
  if (JS_VALUE_GET_TAG(model) != JS_TAG_OBJECT) goto refuse;
  m = JS_VALUE_GET_OBJ(model);
  sh = m->shape;
  /* Only a hashed shape may be shared: the engine copies such a shape before it changes one that
     more than one object holds, and changes any other in place. */
  if (m->class_id != JS_CLASS_OBJECT || m->is_exotic || !m->extensible || !sh->is_hashed || sh->prop_count != 1 ||
      (get_shape_prop(sh)[0].flags & JS_PROP_TMASK) != JS_PROP_NORMAL)
    goto refuse;
  obj = JS_NewObjectFromShape(ctx, js_dup_shape(sh), JS_CLASS_OBJECT);
  if (JS_IsException(obj)) {
    JS_FreeValue(ctx, value);
    return obj;
  }
  p = JS_VALUE_GET_OBJ(obj);
  p->prop[0].u.value = value;
  return obj;
refuse:
  JS_FreeValue(ctx, value);
  return JS_ThrowTypeError(ctx, "not a model of one plain property");
}

int JS_RenewSoleOfShape(JSContext* ctx, JSValueConst obj, JSValueConst model, JSValue value) {
  JSObject *p, *m;
  if (JS_VALUE_GET_TAG(obj) != JS_TAG_OBJECT || JS_VALUE_GET_TAG(model) != JS_TAG_OBJECT) return 0;
  p = JS_VALUE_GET_OBJ(obj);
  m = JS_VALUE_GET_OBJ(model);
  /* One shape is one prototype and one list of properties with their flags; preventing
     extensions and weak collections leave it as it was, so those are asked apart. */
  if (p == m || p->header.ref_count != 1 || p->class_id != JS_CLASS_OBJECT || p->shape != m->shape || !p->extensible ||
      p->is_exotic || p->first_weak_ref || p->free_mark || p->shape->prop_count != 1 ||
      (get_shape_prop(p->shape)[0].flags & JS_PROP_TMASK) != JS_PROP_NORMAL)
    return 0;
  JS_FreeValue(ctx, p->prop[0].u.value);
  p->prop[0].u.value = value;
  return 1;
}

static JSValue GlobalOwnData(JSContext* ctx, JSAtom atom, int* slot, BOOL throw_ref_error) {
  JSObject* p = JS_VALUE_GET_OBJ(ctx->global_obj);
  JSShape* sh = p->shape;
  JSShapeProperty* prs;
  JSProperty* pr;
  int at = *slot;
  /* The property found last is still where it was while that place holds its name as a plain
     data property: the engine adds properties after the others and leaves a deleted one's place
     empty until it moves them all, in a shape of its own. */
  if (at >= 0 && at < sh->prop_count) {
    prs = &get_shape_prop(sh)[at];
    if (prs->atom == atom && (prs->flags & JS_PROP_TMASK) == JS_PROP_NORMAL)
      return JS_DupValue(ctx, p->prop[at].u.value);
  }
  prs = find_own_property(&pr, p, atom);
  if (prs && (prs->flags & JS_PROP_TMASK) == JS_PROP_NORMAL) {
    *slot = (int)(prs - get_shape_prop(sh));
    return JS_DupValue(ctx, pr->u.value);
  }
  *slot = -1;
  return JS_GetPropertyInternal(ctx, ctx->global_obj, atom, ctx->global_obj, throw_ref_error);
}

JSValue JS_GetGlobalOwnData(JSContext* ctx, JSAtom atom, int* slot) { return GlobalOwnData(ctx, atom, slot, FALSE); }

JSValue JS_GetGlobalVarAt(JSContext* ctx, JSAtom atom, int* slot) {
  JSProperty* pr;
  /* A lexical declaration of the global scope first, as the engine's own read does. */
  JSShapeProperty* prs = find_own_property(&pr, JS_VALUE_GET_OBJ(ctx->global_var_obj), atom);
  if (prs) {
    if (unlikely(JS_IsUninitialized(pr->u.value))) return JS_ThrowReferenceErrorUninitialized(ctx, prs->atom);
    return JS_DupValue(ctx, pr->u.value);
  }
  return GlobalOwnData(ctx, atom, slot, TRUE);
}

int JS_GetGlobalVarPlainAt(JSContext* ctx, JSAtom atom, int* slot, JSValue* out) {
  JSObject* p = JS_VALUE_GET_OBJ(ctx->global_obj);
  JSShape* sh = p->shape;
  JSShapeProperty* prs;
  JSProperty* pr;
  int at = *slot;
  prs = find_own_property(&pr, JS_VALUE_GET_OBJ(ctx->global_var_obj), atom);
  if (prs) {
    /* Before its declaration ran, the read throws: that is the engine's to do. */
    if (JS_IsUninitialized(pr->u.value)) return 0;
    *out = JS_DupValue(ctx, pr->u.value);
    return 1;
  }
  if (at >= 0 && at < sh->prop_count) {
    prs = &get_shape_prop(sh)[at];
    if (prs->atom == atom && (prs->flags & JS_PROP_TMASK) == JS_PROP_NORMAL) {
      *out = JS_DupValue(ctx, p->prop[at].u.value);
      return 1;
    }
  }
  prs = find_own_property(&pr, p, atom);
  if (!prs || (prs->flags & JS_PROP_TMASK) != JS_PROP_NORMAL) return 0;
  *slot = (int)(prs - get_shape_prop(sh));
  *out = JS_DupValue(ctx, pr->u.value);
  return 1;
}

int JS_GetOwnFirstOfShape(JSValueConst obj, JSValueConst model, JSValue* out) {
  JSObject *p, *m;
  if (JS_VALUE_GET_TAG(obj) != JS_TAG_OBJECT || JS_VALUE_GET_TAG(model) != JS_TAG_OBJECT) return 0;
  p = JS_VALUE_GET_OBJ(obj);
  m = JS_VALUE_GET_OBJ(model);
  /* One shape, one layout: the property the shape names first holds its value in the first
     place, and as the model's it is a plain data property. */
  if (p->shape != m->shape || p->shape->prop_count < 1 ||
      (get_shape_prop(p->shape)[0].flags & JS_PROP_TMASK) != JS_PROP_NORMAL)
    return 0;
  *out = JS_DupValueRT(NULL, p->prop[0].u.value);
  return 1;
}
