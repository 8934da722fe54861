# The script shell's JavaScript engine, built from the C sources that scripts/install-deps fetched
# (tools/quickjs-engine, git-ignored) as one static library that the kit links. The engine's own
# C library module (files, OS calls) is left out: scripts reach outside only through the shell's
# granted natives.

set(MVX_QUICKJS_DIR ${CMAKE_SOURCE_DIR}/tools/quickjs-engine)
if(NOT EXISTS ${MVX_QUICKJS_DIR}/quickjs.c)
  message(FATAL_ERROR "The script engine's sources are missing from ${MVX_QUICKJS_DIR}: run scripts/install-deps")
endif()
file(READ ${MVX_QUICKJS_DIR}/VERSION MVX_QUICKJS_VERSION)
string(STRIP "${MVX_QUICKJS_VERSION}" MVX_QUICKJS_VERSION)

# Puts mended in the place of head in the engine's source, or stops the configure when head is not
# there (other sources than the mends were written against), naming what the mend is of.
function(mvx_engine_mend what head mended)
  string(FIND "${mvx_engine_source}" "${head}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The script engine's ${what} is not where its mend expects it: check cmake/QuickJS.cmake against ${MVX_QUICKJS_DIR}/quickjs.c")
  endif()
  string(REPLACE "${head}" "${mended}" source "${mvx_engine_source}")
  set(mvx_engine_source "${source}" PARENT_SCOPE)
endfunction()

# The engine's main file as compiled: a copy in the build folder with five mends, the fetched sources
# left as they are. Running out of memory while an error's stack trace is written throws a new
# error, which frees the error being written when the runtime's current exception was its only
# holder; the writer then went on with freed memory (a script that filled its heap could end the
# program). The writer now holds a reference of its own while it works.
set(MVX_QUICKJS_MENDED ${CMAKE_BINARY_DIR}/engine/quickjs.c)
file(READ ${MVX_QUICKJS_DIR}/quickjs.c mvx_engine_source)
set(mvx_trace_head "static void build_backtrace(JSContext *ctx, JSValueConst error_obj,
                            const char *filename, int line_num,
                            int backtrace_flags)
{")
set(mvx_trace_mended "static void build_backtrace_unheld(JSContext *ctx, JSValueConst error_obj,
                                   const char *filename, int line_num,
                                   int backtrace_flags);
static void build_backtrace(JSContext *ctx, JSValueConst error_obj,
                            const char *filename, int line_num,
                            int backtrace_flags)
{
    JSValue held = JS_DupValue(ctx, error_obj);
    build_backtrace_unheld(ctx, held, filename, line_num, backtrace_flags);
    JS_FreeValue(ctx, held);
}
static void build_backtrace_unheld(JSContext *ctx, JSValueConst error_obj,
                                   const char *filename, int line_num,
                                   int backtrace_flags)
{")
mvx_engine_mend("stack-trace writer" "${mvx_trace_head}" "${mvx_trace_mended}")
# The second mend is of speed alone: an integer becomes its decimal digits by hand, where a call
# of snprintf was most of what adding a number to a string cost (a script list's rows and keys do
# it for every row of every frame). The digits are the same, the minus sign and -2147483648 too.
set(mvx_int_head "    case JS_TAG_INT:
        snprintf(buf, sizeof(buf), \"%d\", JS_VALUE_GET_INT(val));
        str = buf;
        goto new_string;")
set(mvx_int_mended "    case JS_TAG_INT:
        {
            int32_t v = JS_VALUE_GET_INT(val);
            uint32_t u = v < 0 ? 0u - (uint32_t)v : (uint32_t)v;
            char *q = buf + sizeof(buf) - 1;
            *q = 0;
            do {
                *--q = (char)('0' + u % 10);
                u /= 10;
            } while (u != 0);
            if (v < 0)
                *--q = '-';
            str = q;
        }
        goto new_string;")
mvx_engine_mend("integer-to-string case" "${mvx_int_head}" "${mvx_int_mended}")
# The third is of speed alone too: a string with an integer added to it ("Row " + i) gets the
# integer's digits written straight after its text, in place when the string has room there as
# the engine's own concatenation does, where the integer was first made a string of its own and
# then copied. The result is the same string; a wide string or any other operand goes on as before,
# and a string that names a property is copied (the fourth mend says why).
set(mvx_concat_head "static JSValue JS_ConcatString(JSContext *ctx, JSValue op1, JSValue op2)
{
    JSValue ret;
    JSString *p1, *p2;

    if (unlikely(JS_VALUE_GET_TAG(op1) != JS_TAG_STRING)) {
        op1 = JS_ToStringFree(ctx, op1);
        if (JS_IsException(op1)) {
            JS_FreeValue(ctx, op2);
            return JS_EXCEPTION;
        }
    }
")
set(mvx_concat_mended "${mvx_concat_head}    if (JS_VALUE_GET_TAG(op2) == JS_TAG_INT && !JS_VALUE_GET_STRING(op1)->is_wide_char) {
        char digits[16];
        char *q = digits + sizeof(digits);
        int32_t v = JS_VALUE_GET_INT(op2);
        uint32_t u = v < 0 ? 0u - (uint32_t)v : (uint32_t)v;
        uint32_t n, len;
        JSString *r;
        do {
            *--q = (char)('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (v < 0)
            *--q = '-';
        n = (uint32_t)(digits + sizeof(digits) - q);
        p1 = JS_VALUE_GET_STRING(op1);
        len = p1->len + n;
        if (len > JS_STRING_LEN_MAX) {
            JS_FreeValue(ctx, op1);
            return JS_ThrowInternalError(ctx, \"string too long\");
        }
        if (p1->header.ref_count == 1 && !p1->atom_type && js_malloc_usable_size(ctx, p1) >= sizeof(*p1) + len + 1) {
            memcpy(p1->u.str8 + p1->len, q, n);
            p1->len = len;
            p1->u.str8[len] = 0;
            return op1;
        }
        r = js_alloc_string(ctx, len, 0);
        if (!r) {
            JS_FreeValue(ctx, op1);
            return JS_EXCEPTION;
        }
        memcpy(r->u.str8, p1->u.str8, p1->len);
        memcpy(r->u.str8 + p1->len, q, n);
        r->u.str8[len] = 0;
        JS_FreeValue(ctx, op1);
        return JS_MKPTR(JS_TAG_STRING, r);
    }
")
mvx_engine_mend("string concatenation" "${mvx_concat_head}" "${mvx_concat_mended}")
# The fourth keeps a string that names a property as it is. A string that became a property name
# is the name's own record, found by its text; once nothing else holds it, the engine's own
# concatenation wrote onto its end in place, as the third mend did, and the name then read as
# another text than the one it is found by (o[k] set a property that o[k's text] did not find).
# Such a string is copied, as one held twice is.
set(mvx_inplace_head "    if (p1->header.ref_count == 1 && p1->is_wide_char == p2->is_wide_char
")
set(mvx_inplace_mended "    if (p1->header.ref_count == 1 && !p1->atom_type && p1->is_wide_char == p2->is_wide_char
")
mvx_engine_mend("in-place concatenation" "${mvx_inplace_head}" "${mvx_inplace_mended}")
# The fifth lets an error's message be as long as its text. The engine formats every message it
# throws (ours too: a refusal naming every colour token, a path, a script's long name) into 256
# bytes and cut the rest, so a script read half a sentence. A longer message is formatted again
# into memory of its length; when that memory cannot be had, the cut message still goes.
set(mvx_message_head "    char buf[256];
    JSValue obj, ret;

    vsnprintf(buf, sizeof(buf), fmt, ap);
    obj = JS_NewObjectProtoClass(ctx, ctx->native_error_proto[error_num],
                                 JS_CLASS_ERROR);
    if (unlikely(JS_IsException(obj))) {
        /* out of memory: throw JS_NULL to avoid recursing */
        obj = JS_NULL;
    } else {
        JS_DefinePropertyValue(ctx, obj, JS_ATOM_message,
                               JS_NewString(ctx, buf),
                               JS_PROP_WRITABLE | JS_PROP_CONFIGURABLE);
    }
")
set(mvx_message_mended "    char buf[256];
    char *text = buf;
    JSValue obj, ret;
    va_list again;
    int len;

    va_copy(again, ap);
    len = vsnprintf(buf, sizeof(buf), fmt, ap);
    if (len >= (int)sizeof(buf)) {
        char *whole = js_malloc_rt(ctx->rt, (size_t)len + 1);
        if (whole) {
            vsnprintf(whole, (size_t)len + 1, fmt, again);
            text = whole;
        }
    }
    va_end(again);
    obj = JS_NewObjectProtoClass(ctx, ctx->native_error_proto[error_num],
                                 JS_CLASS_ERROR);
    if (unlikely(JS_IsException(obj))) {
        /* out of memory: throw JS_NULL to avoid recursing */
        obj = JS_NULL;
    } else {
        JS_DefinePropertyValue(ctx, obj, JS_ATOM_message,
                               JS_NewString(ctx, text),
                               JS_PROP_WRITABLE | JS_PROP_CONFIGURABLE);
    }
    if (text != buf)
        js_free_rt(ctx->rt, text);
")
mvx_engine_mend("error message formatting" "${mvx_message_head}" "${mvx_message_mended}")
set(mvx_engine_written "")
if(EXISTS ${MVX_QUICKJS_MENDED})
  file(READ ${MVX_QUICKJS_MENDED} mvx_engine_written)
endif()
# Written only when it changes, so that a configure run does not recompile the engine.
if(NOT mvx_engine_written STREQUAL mvx_engine_source)
  file(WRITE ${MVX_QUICKJS_MENDED} "${mvx_engine_source}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MVX_QUICKJS_DIR}/quickjs.c)

# The engine's main file is compiled through our compat file, which includes it (the mended copy
# comes first in the include path) and adds what this engine version does not export
# (src/vorn/shell/engine_compat.h).
add_library(quickjs STATIC
  ${CMAKE_SOURCE_DIR}/src/vorn/shell/engine_compat.c ${MVX_QUICKJS_DIR}/libregexp.c
  ${MVX_QUICKJS_DIR}/libunicode.c ${MVX_QUICKJS_DIR}/cutils.c ${MVX_QUICKJS_DIR}/libbf.c)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/vorn/shell/engine_compat.c APPEND PROPERTY OBJECT_DEPENDS
             ${MVX_QUICKJS_MENDED})
# BigInt needs the big-number code; the engine is third-party C, so its warnings are not ours.
target_compile_definitions(quickjs PRIVATE _GNU_SOURCE CONFIG_VERSION="${MVX_QUICKJS_VERSION}" CONFIG_BIGNUM)
target_compile_options(quickjs PRIVATE -w)
# Its sources share static names: compiled one by one, without the kit's precompiled headers.
set_target_properties(quickjs PROPERTIES UNITY_BUILD OFF POSITION_INDEPENDENT_CODE ON)
# The engine relies on behaviour the undefined-behaviour checks flag (shifts of signed values,
# unaligned and type-punned reads) that the compilers we use define; it keeps AddressSanitizer,
# while our adapter keeps both. A debug build optimises it as lightly as the kit's libraries (-O1):
# every script of the tests runs through its interpreter loop, but at -O2 under AddressSanitizer
# its one large source took 55 s to compile, the longest single step of a cold build, against
# 31 s at -O1.
if(MVX_SANITIZE MATCHES "undefined")
  target_compile_options(quickjs PRIVATE -fno-sanitize=undefined)
endif()
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  target_compile_options(quickjs PRIVATE -O1)
endif()
# AddressSanitizer checks the engine's memory accesses through calls instead of inline code: the
# same checks, but the interpreter loop (one function of tens of thousands of accesses) no longer
# swells with inline checks, and the engine's main file compiles in 30 CPU-seconds instead of 65,
# while the shell's tests, which run every script through that loop, took a tenth longer.
if(MVX_SANITIZE MATCHES "address" AND CMAKE_C_COMPILER_ID MATCHES "Clang")
  target_compile_options(quickjs PRIVATE "SHELL:-mllvm -asan-instrumentation-with-call-threshold=0")
endif()
target_include_directories(quickjs PRIVATE ${CMAKE_BINARY_DIR}/engine ${MVX_QUICKJS_DIR})
target_link_libraries(quickjs PUBLIC m Threads::Threads)
target_link_libraries(vorn PUBLIC quickjs)

# Only the sources that include the engine's header get its folder: a folder added to every
# compile of the kit and its tests would change every compile command, so that the compiler
# cache would miss on all of them once. A source that uses the engine includes its header itself,
# even when a header of ours already does. A system folder, as the header warns under our options.
# Such a source is compiled on its own, outside the unity batches (a batch shares one command).
# The folders after WHOLE hold a test program most of whose sources use the engine: that program
# gets the folder whole (CMakeLists.txt) and its sources stay in its batches.
function(mvx_quickjs_sources)
  cmake_parse_arguments(arg "" "" "WHOLE" ${ARGN})
  foreach(dir ${arg_UNPARSED_ARGUMENTS})
    file(GLOB_RECURSE candidates CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    foreach(src ${candidates})
      file(STRINGS ${src} uses REGEX "^#include <quickjs\\.h>")
      foreach(whole ${arg_WHOLE})
        string(FIND "${src}" "${CMAKE_SOURCE_DIR}/${whole}/" at)
        if(at EQUAL 0)
          set(uses "")
        endif()
      endforeach()
      if(uses)
        set_property(SOURCE ${src} APPEND PROPERTY COMPILE_OPTIONS "-isystem${MVX_QUICKJS_DIR}")
        set_property(SOURCE ${src} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()
mvx_quickjs_sources(src/vorn src/vorn_shell tests/vorn tests/component_shell fuzz bench WHOLE tests/vorn/shell)
