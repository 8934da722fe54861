#pragma once
// The engine functions this engine version lacks, built beside it (engine_compat.c) under the
// names later versions give them, and a few readings of the engine's records and one maker of
// objects of our own.

#include <quickjs.h>

extern "C" {
// 0 pending, 1 fulfilled, 2 rejected; -1 for a value that is not a promise.
int JS_PromiseState(JSContext* ctx, JSValue promise);
// The settled value or reason (a new reference); undefined while pending or for a non-promise.
JSValue JS_PromiseResult(JSContext* ctx, JSValue promise);
int JS_IsPromise(JSValueConst value);
// The module's namespace object (a new reference), built on first use.
JSValue JS_GetModuleNamespace(JSContext* ctx, JSModuleDef* m);
// A new Uint8Array over a copy of the bytes.
JSValue JS_NewUint8ArrayCopy(JSContext* ctx, const uint8_t* buf, size_t len);
// A new Uint8Array over the whole of an existing ArrayBuffer (which it references).
JSValue JS_NewUint8ArrayOver(JSContext* ctx, JSValueConst buffer);
// The bytes a Uint8Array views and their count; null with a TypeError pending for anything else.
uint8_t* JS_GetUint8Array(JSContext* ctx, size_t* psize, JSValueConst obj);
// Whether the object has the one reference its caller holds and is as it was made: no property
// ever defined on it, extensible, in no weak collection, of the class and over the prototype
// given. Nothing else can tell such an object from a new one, so its maker may hand it out again
// instead of making another. False for anything that is not an object.
int JS_IsSoleUntouchedObject(JSValueConst value, JSClassID class_id, JSValueConst proto);
// The object's opaque pointer when JS_IsSoleUntouchedObject holds of it; null otherwise.
void* JS_SoleUntouchedOpaque(JSValueConst value, JSClassID class_id, JSValueConst proto);
// What a script's read of the global variable gives, a new reference: a lexical binding of the
// global scope first, else the global object's property (its getter run); a ReferenceError when
// neither has it.
JSValue JS_GetGlobalVarValue(JSContext* ctx, JSAtom atom);
// Whether nothing can be added to the object or to any object of its prototype chain, nor any of
// their properties removed or redefined: each is an ordinary object that is not extensible, with
// every property non-configurable; with values, every property is also a data property that cannot
// be written, so that a read of any name always gives the same. False for anything else.
int JS_IsSettledChain(JSValueConst value, int values);
// A new ordinary object like the model (its prototype, its one data property with that
// property's flags, extensible) whose property holds value, which it takes: the two share the
// model's shape, so the making costs an allocation and no property definition. The model must be
// an extensible ordinary object whose one property is a data property, of a shape the engine
// shares (an object made over a prototype and given that property); a TypeError otherwise.
JSValue JS_NewObjectOfShape(JSContext* ctx, JSValueConst model, JSValue value);
// When the caller's reference is the object's only one and the object is as an object made by
// JS_NewObjectOfShape over the model would be (the model's shape, extensible, in no weak
// collection): its one property's value is replaced by value, which it takes, and 1. Nothing can
// then tell it from a new object of that value. 0, with value not taken, otherwise.
int JS_RenewSoleOfShape(JSContext* ctx, JSValueConst obj, JSValueConst model, JSValue value);
// What reading the global object's property gives (a new reference), found through *slot, the
// place of the property among the global object's own that the last read found (-1 for none
// yet), which it updates: a read that finds the name still there, a plain data property, skips
// the lookup.
JSValue JS_GetGlobalOwnData(JSContext* ctx, JSAtom atom, int* slot);
// JS_GetGlobalVarValue, with the global object's property found through *slot as above.
JSValue JS_GetGlobalVarAt(JSContext* ctx, JSAtom atom, int* slot);
// JS_GetGlobalVarAt when the read runs no code and cannot throw: an initialized lexical declaration
// of the global scope, else the global object's own plain data property. 1 with the value (a new
// reference) in *out; 0, with nothing read and *out untouched, for a getter, a name found only
// further up or nowhere, or a declaration not yet run.
int JS_GetGlobalVarPlainAt(JSContext* ctx, JSAtom atom, int* slot, JSValue* out);
// When the object has the model's shape: its first own property's value (a new reference) in
// *out, and 1, that property being a plain data property; 0 and *out untouched otherwise.
int JS_GetOwnFirstOfShape(JSValueConst obj, JSValueConst model, JSValue* out);
}
