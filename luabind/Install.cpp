// Turns export declarations into metatables and class tables. Bases are flattened into each
// class's method table, and a class without properties gets that plain table as __index.
#include "luabind/Install.h"

#include <map>
#include <new>
#include <stdexcept>

#include "engine/core/ClassRegistry.h"
#include "luabind/Suggest.h"

namespace luabind {

namespace {

// The address is the key and the value is not read: buildClass stores the TypeInfo under it and
// classOf fetches it, so no string key a script uses can collide with it.
const char kClassKey = 0;  // class table -> its TypeInfo (light userdata key)

// Raised at the script line that named the member, with the nearest known name when the
// key looks like a slip; `known` are stack indices (or upvalue pseudo-indices) of tables whose
// keys are the class's members.
[[noreturn]] void memberError(lua_State* L, const char* className, const char* what, int keyIdx,
                              std::initializer_list<int> known = {}) {
    // The exact type is tested because lua_tostring would turn a number key into a string in
    // place. A key that is no string is reported by its type name and gets no suggestion.
    const bool named = lua_type(L, keyIdx) == LUA_TSTRING;
    std::string key = named ? lua_tostring(L, keyIdx) : luaL_typename(L, keyIdx);
    std::string suggestion;
    if (named) {
        std::vector<std::string> names;
        for (int t : known) tableKeys(L, t, names);
        suggestion = didYouMean(key, names);
    }
    // Level 1 is the function that called the running metamethod, so the message starts with the
    // script's own position.
    luaL_where(L, 1);
    lua_pushfstring(L, "%s%s %s '%s'%s", lua_tostring(L, -1), className, what, key.c_str(), suggestion.c_str());
    lua_error(L);
    __builtin_unreachable();
}

const char* upvalueName(lua_State* L, int i) { return lua_tostring(L, lua_upvalueindex(i)); }

// The property record under the key (argument 2) in the table of upvalue `table`, or none;
// the stack is as before.
[[gnu::always_inline]] inline const PropAccess* findProp(lua_State* L, int table) {
    // lua_rawget replaces the key on top with the value found, so a copy is pushed and argument 2
    // stays intact for the error paths. The pointer outlives the pop because light userdata is
    // just an address.
    lua_pushvalue(L, 2);
    const PropAccess* p = lua_rawget(L, lua_upvalueindex(table)) == LUA_TLIGHTUSERDATA
                              ? static_cast<const PropAccess*>(lua_touserdata(L, -1))
                              : nullptr;
    lua_pop(L, 1);
    return p;
}

// Whether the key (argument 2) is in the table of upvalue `table`; the stack is as before.
[[gnu::always_inline]] inline bool hasKey(lua_State* L, int table) {
    lua_pushvalue(L, 2);
    const bool found = lua_rawget(L, lua_upvalueindex(table)) != LUA_TNIL;
    lua_pop(L, 1);
    return found;
}

[[gnu::always_inline]] inline int getProp(lua_State* L, const PropAccess* p) {
    // Recorded before the accessor runs, so that an accessor which rejects a value can name the
    // property through currentProp.
    stateData(L)->currentProp = p;
    return p->get(L, p->getData);
}

// The record must have a setter. buildClass keeps that true by entering a property in the setters
// tables only when p->set is there, so set is not tested here.
[[gnu::always_inline]] inline int setProp(lua_State* L, const PropAccess* p) {
    stateData(L)->currentProp = p;
    return p->set(L, p->setData);
}

// The part of indexWithProps past the method lookup, out of line so methods resolve fast.
[[gnu::noinline]] int indexProperty(lua_State* L) {
    // The stack here is object, key, nil. Reusing the nil's slot for the key saves a pop and a
    // push, and the lookup then leaves the getter record in that same slot.
    lua_copy(L, 2, -1);  // the key over the nil
    if (lua_rawget(L, lua_upvalueindex(2)) == LUA_TLIGHTUSERDATA) {
        auto* p = static_cast<const PropAccess*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        // The getters table also lists write-only properties, so they are found here and get their
        // own message instead of being called unknown.
        if (!p->get) memberError(L, upvalueName(L, 3), "has a write-only property", 2);
        return getProp(L, p);
    }
    memberError(L, upvalueName(L, 3), "has no member", 2, {lua_upvalueindex(1), lua_upvalueindex(2)});
}

// __index of a class with properties: upvalues methods, getters, class name.
int indexWithProps(lua_State* L) {
    // Methods are looked up first, so a method hides a property of the same name. The lookup is
    // raw, and a miss leaves the nil that indexProperty overwrites.
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) [[likely]] return 1;
    return indexProperty(L);
}

// __index of a plain method table: a miss is an unknown member. Upvalue: class name.
int missingMember(lua_State* L) { memberError(L, upvalueName(L, 1), "has no member", 2, {1}); }

// __newindex: upvalues setters, getters, class name.
int newIndex(lua_State* L) {
    // Setters come first, then getters to tell a read-only property from an unknown one.
    // Suggestions are drawn from getters because it holds the full set of properties.
    if (const PropAccess* p = findProp(L, 1)) return setProp(L, p);
    if (hasKey(L, 2)) memberError(L, upvalueName(L, 3), "has a read-only property", 2);
    memberError(L, upvalueName(L, 3), "has no property", 2, {lua_upvalueindex(2)});
}

// Class tables: __index for static properties (upvalues getters, class name).
int staticIndex(lua_State* L) {
    // Lua calls this only when the class table itself lacks the key, so static functions,
    // constants and values stored by scripts come before a static property of the same name.
    if (const PropAccess* p = findProp(L, 1)) {
        if (!p->get) memberError(L, upvalueName(L, 2), "has a write-only static property", 2);
        return getProp(L, p);
    }
    memberError(L, upvalueName(L, 2), "has no static member", 2, {1, lua_upvalueindex(1)});
}

// Class tables: __newindex (upvalues setters, getters, class name); unknown keys are stored,
// so scripts may extend class tables.
int staticNewIndex(lua_State* L) {
    if (const PropAccess* p = findProp(L, 1)) return setProp(L, p);
    if (hasKey(L, 2)) memberError(L, upvalueName(L, 3), "has a read-only static property", 2);
    // A raw store is needed, as a plain one would find the key absent and call this function again
    // without end. Once stored, the key is in the table and later writes to it bypass __newindex.
    lua_rawset(L, 1);
    return 0;
}

// Overload dispatch: upvalues name, matcher list, candidate closures.
int dispatch(lua_State* L) {
    // Entry i of this list belongs to the closure at upvalue 3 + i. pushFunction fills both from
    // the same set in the same order.
    auto* matchers = static_cast<const std::vector<bool (*)(lua_State*)>*>(lua_touserdata(L, lua_upvalueindex(2)));
    int chosen = -1;
    // Typed candidates are tried first, in declaration order, and the first match wins. Raw ones
    // have no matcher and wait for the second loop: with a raw candidate declared first and a
    // typed one second, a call that fits the typed one still goes to it.
    for (size_t i = 0; i < matchers->size() && chosen < 0; ++i)
        if ((*matchers)[i] && (*matchers)[i](L)) chosen = static_cast<int>(i);
    for (size_t i = 0; i < matchers->size() && chosen < 0; ++i)
        if (!(*matchers)[i]) chosen = static_cast<int>(i);  // a raw candidate reads anything
    if (chosen < 0) {
        const std::string hint = callFormHint(L, 1);
        if (!hint.empty() && selfIsMissing(L)) raiseHint(L, hint);
        // An instance method reached with '.': the arguments are one place off.
        const std::string name = lua_tostring(L, lua_upvalueindex(1));
        // pushFunction's callers join class and method with ':' but use '.' for statics and free
        // functions, so a colon in the name marks an instance method.
        const size_t colon = name.rfind(':');
        const bool method = colon != std::string::npos, asMethod = calledAsMethod(L);
        std::string types;
        // With a method call, listing starts at 2 to leave out self, so obj:Name(1, "a") shows two
        // types and not three.
        for (int i = asMethod ? 2 : 1; i <= lua_gettop(L); ++i) types += (types.empty() ? "" : ", ") + givenAt(L, i);
        std::string m = "no overload takes (" + types + ")";
        if (!hint.empty()) m += " (" + hint + ")";
        else if (method && !asMethod) m += " (" + instanceCallHint(L, name) + ")";
        raise(L, m);
    }
    // For chosen = 1 this is upvalue 4. The closure is put below the arguments and called with all
    // of them; the call consumes both, so whatever is left on the stack is the result list.
    lua_pushvalue(L, lua_upvalueindex(3 + chosen));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

int boxGc(lua_State* L) {
    if (UserBox* b = toBox(L, 1)) {
        // A box that merely refers to a host value is not owned, and its target is left alone.
        if (b->owned && b->destroy && b->ptr) b->destroy(b->ptr);
        b->ptr = nullptr;
        // Lua releases the userdata's memory without running C++ destructors, so the box's members
        // have to be destroyed by hand.
        b->~UserBox();
        b->magic = 0;
    }
    return 0;
}

int boxEq(lua_State* L) {
    UserBox* a = toBox(L, 1);
    UserBox* b = toBox(L, 2);
    bool eq = false;
    if (a && b) {
        // Boxes with a life record are equal when they share it, so two boxes of one object
        // compare equal without reading the object. If just one has a record the result is false.
        // Plain values compare by address, and anything that is not a box is unequal.
        if (a->life || b->life) eq = a->life == b->life;
        else eq = a->ptr == b->ptr;
    }
    lua_pushboolean(L, eq);
    return 1;
}

int boxToString(lua_State* L) {
    UserBox* b = toBox(L, 1);
    const char* name = b && b->type ? b->type->name.c_str() : "userdata";
    if (b && b->type && b->type->isObject) {
        // The object is reached through its life record, whose null object pointer marks it as
        // destroyed; b->ptr is not used for engine objects here.
        engine::Object* o = b->life ? b->life->object : nullptr;
        if (o) lua_pushfstring(L, "%s (%s)", name, o->name().c_str());
        else lua_pushfstring(L, "%s (destroyed)", name);
    } else {
        lua_pushfstring(L, "%s: %p", name, b ? b->ptr : nullptr);
    }
    return 1;
}

// Registry fields exported as properties.
int fieldGet(lua_State* L, const void* data) {
    // The data is the FieldInfo that collect stored as getData; fieldSet receives the same one as
    // setData.
    auto* f = static_cast<const engine::FieldInfo*>(data);
    engine::Object* o = checkObject(L, 1, &typeInfoOf<engine::Object>(), false);
    pushValue(L, f->get(*o));
    return 1;
}
int fieldSet(lua_State* L, const void* data) {
    auto* f = static_cast<const engine::FieldInfo*>(data);
    engine::Object* o = checkObject(L, 1, &typeInfoOf<engine::Object>(), false);
    engine::Value v;
    // The check applies when the field has an enum type whose values were registered through
    // Exporter::enumeration; otherwise the plain type conversion below decides.
    const EnumValues* e = f->enumType ? enumValuesOf(*f->enumType) : nullptr;
    if (e) {
        bool known = false;
        // The value must be a Lua integer equal to a listed one. With values 0, 1 and 2
        // registered, 3 is refused, and so is 2.0, which Lua holds as a float.
        for (const auto& [name, value] : e->values) known = known || (lua_isinteger(L, 3) && lua_tointeger(L, 3) == value);
        if (!known) propertyValueError(L, *stateData(L)->currentProp, enumExpected(*e).c_str());
    }
    if (!toValue(L, 3, v, f->type)) propertyValueError(L, *stateData(L)->currentProp, engine::valueTypeName(f->type));
    bool set = false;
    try {
        // There are two ways to refuse: an exception passes on the class's own message, while a
        // false return is reported below as a value of the wrong type.
        set = f->set(*o, v);
    } catch (const std::invalid_argument& e) {  // a value the class checks itself (an unknown layer name)
        luaL_where(L, 1);
        lua_pushfstring(L, "%s%s: %s", lua_tostring(L, -1), stateData(L)->currentProp->name.c_str(), e.what());
        lua_error(L);
    }
    if (!set) propertyValueError(L, *stateData(L)->currentProp, engine::valueTypeName(f->type));
    return 0;
}

int constructorCall(lua_State* L) {  // __call(classTable, ...)
    // For Host.X(1, 2) the stack goes from X, 1, 2 to New, 1, 2, so the constructor sees its
    // arguments from index 1. New is the closure captured at build time, so a script that replaces
    // X.New does not change X(...).
    lua_remove(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// What one class offers after its bases are flattened in, keyed by name. The maps sort their keys,
// so the order vectors keep the order of first declaration. The pointers refer to the exporter's
// declarations and to StateData::ownedProps; nothing is copied.
struct Collected {
    std::vector<std::string> methodOrder;
    std::map<std::string, std::vector<const MemberDecl*>> methods;
    std::map<std::string, const TypeInfo*> methodLevel;
    std::vector<std::string> staticOrder;
    std::map<std::string, std::vector<const MemberDecl*>> statics;
    std::map<std::string, const TypeInfo*> staticLevel;
    std::map<std::string, const PropAccess*> props;
    std::map<std::string, const PropAccess*> staticProps;
    std::map<std::string, const MemberDecl*> constants;
    lua_CFunction constructor = nullptr;
};

// Adds m to the overloads of its name; `level` remembers which class the current set came from. If
// a base declares Show twice and a derived class once, the derived declaration clears the two and
// stands alone. Further ones from that same class are then appended.
void addOverload(std::vector<std::string>& order, std::map<std::string, std::vector<const MemberDecl*>>& sets,
                 std::map<std::string, const TypeInfo*>& level, const MemberDecl& m, const TypeInfo* t) {
    auto it = sets.find(m.name);
    if (it == sets.end()) {
        order.push_back(m.name);
        sets[m.name].push_back(&m);
        level[m.name] = t;
        return;
    }
    if (level[m.name] != t) {  // a derived class redeclaring a name hides the base's set
        it->second.clear();
        level[m.name] = t;
    }
    it->second.push_back(&m);
}

Collected collect(StateData* sd, const TypeInfo* type) {
    Collected c;
    std::vector<const TypeInfo*> chain;
    // Inserting at the front puts the root base first, so that declarations of derived classes are
    // applied later and override.
    for (const TypeInfo* t = type; t; t = t->base) chain.insert(chain.begin(), t);
    // Registry fields first, so explicit declarations of the same name win.
    if (type->classInfo) {
        std::vector<const engine::ClassInfo*> infos;
        for (const engine::ClassInfo* i = type->classInfo; i; i = i->base) infos.insert(infos.begin(), i);
        for (const engine::ClassInfo* i : infos)
            for (const engine::FieldInfo& f : i->fields) {
                // Registry fields have no MemberDecl to hold their accessor record, so one is made
                // here and kept by StateData, because the Lua tables store its bare address.
                auto p = std::make_unique<PropAccess>();
                p->get = &fieldGet;
                p->getData = &f;
                if (f.set) {
                    p->set = &fieldSet;
                    p->setData = &f;
                }
                p->name = i->name + "." + f.name;
                c.props[f.name] = p.get();
                sd->ownedProps.push_back(std::move(p));
            }
    }
    for (const TypeInfo* t : chain) {
        // A base may have a type id but no declarations, in which case the list can be too short
        // to index.
        if (t->id >= static_cast<int>(sd->decls.size())) continue;
        for (const ClassDecl* d : sd->decls[t->id]) {
            // Constructors are not inherited: a base's would make a base value under the derived
            // class's name.
            if (t == type && d->constructor) c.constructor = d->constructor;
            for (const MemberDecl& m : d->members) {
                switch (m.kind) {
                case MemberKind::Method: addOverload(c.methodOrder, c.methods, c.methodLevel, m, t); break;
                case MemberKind::StaticFunction: addOverload(c.staticOrder, c.statics, c.staticLevel, m, t); break;
                // Plain assignment lets the later entry win, so an explicit property replaces a
                // registry field and a derived class's replaces its base's.
                case MemberKind::Property: c.props[m.name] = &m.prop; break;
                case MemberKind::StaticProperty: c.staticProps[m.name] = &m.prop; break;
                case MemberKind::Constant: c.constants[m.name] = &m; break;
                }
            }
        }
    }
    return c;
}

// Pushes the closure for a set of overloads named `qualified`.
void pushFunction(lua_State* L, StateData* sd, const std::string& qualified, const std::vector<const MemberDecl*>& set) {
    // The upvalue order is the one MemberDecl::fn relies on: name, data, object cache. Changing it
    // here breaks the bound functions.
    auto pushOne = [&](const MemberDecl* m) {
        lua_pushlstring(L, qualified.data(), qualified.size());
        lua_pushlightuserdata(L, const_cast<void*>(m->data));
        lua_rawgeti(L, LUA_REGISTRYINDEX, sd->objectCache);  // for object results (pushObjectCallResult)
        lua_pushcclosure(L, m->fn, 3);
    };
    // A lone function is pushed without the dispatcher, so its matcher is not run and calls skip
    // one level.
    if (set.size() == 1) {
        pushOne(set[0]);
        return;
    }
    auto matchers = std::make_unique<std::vector<bool (*)(lua_State*)>>();
    for (const MemberDecl* m : set) matchers->push_back(m->matches);
    lua_pushlstring(L, qualified.data(), qualified.size());
    // The closure keeps the list's bare address. The list is on the heap and its ownership passes
    // to overloadSets below, so the address holds even when that vector grows.
    lua_pushlightuserdata(L, matchers.get());
    for (const MemberDecl* m : set) pushOne(m);
    // Lua allows a C closure 255 upvalues, and two are taken here, so one name can have at most
    // 253 overloads.
    lua_pushcclosure(L, dispatch, 2 + static_cast<int>(set.size()));
    sd->overloadSets.push_back(std::move(matchers));
}

void clearTable(lua_State* L, int idx) {
    // Made absolute because the pushes below would shift a relative index.
    idx = lua_absindex(L, idx);
    lua_pushnil(L);
    while (lua_next(L, idx)) {
        lua_pop(L, 1);
        // lua_next needs the key left on the stack, so a copy is used for the store. Setting an
        // existing field to nil is allowed during a traversal; adding fields is not.
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, idx);
    }
}

// The first declaration of a class supplies the table name and namespace. The type's id must
// already be within decls.
const ClassDecl* primaryDecl(StateData* sd, const TypeInfo* t) {
    return sd->decls[t->id].empty() ? nullptr : sd->decls[t->id].front();
}

// Builds one class from everything declared for it so far and leaves the stack as it found it. The
// order matters: the method table must be complete before it is copied into the class table, and
// New must exist before __call captures it.
void buildClass(lua_State* L, StateData* sd, const TypeInfo* type) {
    const ClassDecl* primary = primaryDecl(sd, type);
    const std::string& full = type->name;
    Collected c = collect(sd, type);

    // Metatable (reused across installs so existing userdata see the additions).
    if (static_cast<int>(sd->metatables.size()) <= type->id) sd->metatables.resize(type->id + 1, LUA_NOREF);
    if (sd->metatables[type->id] == LUA_NOREF) {
        lua_newtable(L);
        lua_pushvalue(L, -1);
        sd->metatables[type->id] = luaL_ref(L, LUA_REGISTRYINDEX);
    } else {
        // Emptied and refilled, not replaced, because existing userdata hold this very table as
        // their metatable.
        lua_rawgeti(L, LUA_REGISTRYINDEX, sd->metatables[type->id]);
        clearTable(L, -1);
    }
    const int mt = lua_gettop(L);

    lua_createtable(L, 0, static_cast<int>(c.methods.size()));  // methods
    const int methods = lua_gettop(L);
    for (const std::string& name : c.methodOrder) {
        // Inherited methods get closures of their own under this class's name: if B takes Clear
        // from A, errors from a B name "B:Clear".
        pushFunction(L, sd, full + ":" + name, c.methods[name]);
        lua_setfield(L, methods, name.c_str());
    }
    lua_newtable(L);  // getters: every property (write-only ones answer with an error)
    const int getters = lua_gettop(L);
    lua_newtable(L);  // setters
    const int setters = lua_gettop(L);
    for (auto& [name, p] : c.props) {
        lua_pushlightuserdata(L, const_cast<PropAccess*>(p));
        lua_setfield(L, getters, name.c_str());
        if (p->set) {
            lua_pushlightuserdata(L, const_cast<PropAccess*>(p));
            lua_setfield(L, setters, name.c_str());
        }
    }

    lua_pushstring(L, full.c_str());
    lua_setfield(L, mt, "__name");
    // With a table as __index, Lua finds methods without calling a C function. On a miss it goes
    // on to the method table's own metatable and passes that table as argument 1, which is why
    // missingMember looks for suggestions at index 1.
    if (c.props.empty()) {
        lua_newtable(L);  // methods' own metatable: a miss is an error naming the class
        lua_pushstring(L, full.c_str());
        lua_pushcclosure(L, missingMember, 1);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, methods);
        lua_pushvalue(L, methods);
    } else {
        lua_pushvalue(L, methods);
        lua_pushvalue(L, getters);
        lua_pushstring(L, full.c_str());
        lua_pushcclosure(L, indexWithProps, 3);
    }
    lua_setfield(L, mt, "__index");
    lua_pushvalue(L, setters);
    lua_pushvalue(L, getters);
    lua_pushstring(L, full.c_str());
    lua_pushcclosure(L, newIndex, 3);
    lua_setfield(L, mt, "__newindex");
    // Lua marks a userdata for finalization when its metatable is set, so __gc must be in the
    // table before a box receives it.
    lua_pushcfunction(L, boxGc);
    lua_setfield(L, mt, "__gc");
    lua_pushcfunction(L, boxEq);
    lua_setfield(L, mt, "__eq");
    lua_pushcfunction(L, boxToString);
    lua_setfield(L, mt, "__tostring");

    // Class table Host.[ns.]Name: statics, constants, and the methods for Host.X.Method(obj).
    pushNamespace(L, primary ? primary->nameSpace : std::string_view());
    const std::string& shortName = primary ? primary->name : full;
    // An existing class table is kept, so references scripts hold to it and members they added
    // survive another install.
    if (lua_getfield(L, -1, shortName.c_str()) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, -3, shortName.c_str());
    }
    const int cls = lua_gettop(L);
    lua_pushlightuserdata(L, const_cast<TypeInfo*>(type));
    lua_rawsetp(L, cls, &kClassKey);
    lua_pushnil(L);
    while (lua_next(L, methods)) {
        // The key is duplicated below the value, so the raw store uses up one copy and lua_next
        // continues from the other. The store is raw so that a __newindex left by an earlier
        // install is not run.
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, cls);
    }
    // Statics are stored after the copied methods and constants after both, so on a shared name
    // the later kind wins in the class table, while obj:Name still reaches the method.
    for (const std::string& name : c.staticOrder) {
        pushFunction(L, sd, full + "." + name, c.statics[name]);
        lua_setfield(L, cls, name.c_str());
    }
    for (auto& [name, m] : c.constants) {
        m->pushConstant(L);
        lua_setfield(L, cls, name.c_str());
    }
    if (c.constructor) {
        lua_pushstring(L, (full + ".New").c_str());
        // A constructor has no stored callable; the nil keeps the object cache at upvalue 3.
        lua_pushnil(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, sd->objectCache);  // upvalues as for every bound function
        lua_pushcclosure(L, c.constructor, 3);
        lua_setfield(L, cls, "New");
    }
    lua_newtable(L);  // class table metatable
    const int cmt = lua_gettop(L);
    lua_newtable(L);
    const int sget = lua_gettop(L);
    lua_newtable(L);
    const int sset = lua_gettop(L);
    for (auto& [name, p] : c.staticProps) {
        lua_pushlightuserdata(L, const_cast<PropAccess*>(p));
        lua_setfield(L, sget, name.c_str());
        if (p->set) {
            lua_pushlightuserdata(L, const_cast<PropAccess*>(p));
            lua_setfield(L, sset, name.c_str());
        }
    }
    lua_pushvalue(L, sget);
    lua_pushstring(L, full.c_str());
    lua_pushcclosure(L, staticIndex, 2);
    lua_setfield(L, cmt, "__index");
    lua_pushvalue(L, sset);
    lua_pushvalue(L, sget);
    lua_pushstring(L, full.c_str());
    lua_pushcclosure(L, staticNewIndex, 3);
    lua_setfield(L, cmt, "__newindex");
    // Without a constructor there is no __call, and calling the class table gives Lua's own error.
    if (c.constructor) {
        lua_getfield(L, cls, "New");
        lua_pushcclosure(L, constructorCall, 1);
        lua_setfield(L, cmt, "__call");
    }
    // Drops the getter and setter tables so that the metatable is on top, where lua_setmetatable
    // takes it.
    lua_settop(L, cmt);
    lua_setmetatable(L, cls);
    lua_settop(L, mt - 1);
}

}  // namespace

// Leaves exactly one table on the stack and creates missing levels. For "A.B" the first round
// replaces Host with Host.A and the second replaces that with Host.A.B; an empty name gives Host
// itself. A value in the way that is not a table is overwritten.
void pushNamespace(lua_State* L, std::string_view nameSpace) {
    if (lua_getglobal(L, "Host") != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "Host");
    }
    while (!nameSpace.empty()) {
        const size_t dot = nameSpace.find('.');
        // Without a dot, find returns npos and substr takes the whole rest; the next line then
        // empties nameSpace and ends the loop.
        std::string part(nameSpace.substr(0, dot));
        nameSpace = dot == std::string_view::npos ? std::string_view() : nameSpace.substr(dot + 1);
        if (lua_getfield(L, -1, part.c_str()) != LUA_TTABLE) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_setfield(L, -3, part.c_str());
        }
        lua_remove(L, -2);
    }
}

// This metatable has no __index or __newindex, so boxes using it offer no members, just cleanup,
// equality and a printed form.
void createPlainMetatable(lua_State* L) {
    lua_createtable(L, 0, 3);
    lua_pushcfunction(L, boxGc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, boxEq);
    lua_setfield(L, -2, "__eq");
    lua_pushcfunction(L, boxToString);
    lua_setfield(L, -2, "__tostring");
    stateData(L)->plainMeta = luaL_ref(L, LUA_REGISTRYINDEX);
}

const TypeInfo* classOf(lua_State* L, int idx) {
    if (!lua_istable(L, idx)) return nullptr;
    const TypeInfo* t = nullptr;
    // The raw read matters: a normal one on a class table without the key would run staticIndex,
    // which raises an error.
    if (lua_rawgetp(L, idx, &kClassKey) == LUA_TLIGHTUSERDATA) t = static_cast<const TypeInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return t;
}

void installExports(lua_State* L, const Exporter& ex) {
    StateData* sd = stateData(L);
    const int top = lua_gettop(L);
    for (const auto& d : ex.classes()) {
        if (!d->type) continue;
        if (static_cast<int>(sd->decls.size()) <= d->type->id) sd->decls.resize(d->type->id + 1);
        // The state keeps this pointer, and the Lua tables point into the declaration's members,
        // so the exporter must outlive the state and its declarations must not change after
        // installing.
        sd->decls[d->type->id].push_back(d.get());
    }
    // Classes from earlier installs are rebuilt too, because each holds a flattened copy of its
    // bases and would otherwise miss members newly declared on them.
    for (size_t id = 0; id < sd->decls.size(); ++id) {
        if (sd->decls[id].empty()) continue;
        buildClass(L, sd, sd->decls[id].front()->type);
    }
    // Free functions and enums.
    for (const auto& d : ex.classes()) {
        if (d->type) continue;
        pushNamespace(L, d->nameSpace);
        Collected c;
        // With the same null level for all of them, functions sharing a name within this
        // declaration become overloads and do not hide one another.
        for (const MemberDecl& m : d->members) addOverload(c.staticOrder, c.statics, c.staticLevel, m, nullptr);
        for (const std::string& name : c.staticOrder) {
            pushFunction(L, sd, (d->nameSpace.empty() ? "Host." : "Host." + d->nameSpace + ".") + name, c.statics[name]);
            lua_setfield(L, -2, name.c_str());
        }
        lua_settop(L, top);
    }
    for (const EnumDecl& e : ex.enums()) {
        pushNamespace(L, e.nameSpace);
        // A fresh table is made each time, so installing an enum again under the same name
        // replaces the old table.
        lua_createtable(L, 0, static_cast<int>(e.values.size()));
        for (auto& [k, v] : e.values) {
            lua_pushinteger(L, v);
            lua_setfield(L, -2, k.c_str());
        }
        lua_setfield(L, -2, e.name.c_str());
        lua_settop(L, top);
    }
    lua_settop(L, top);
}

}  // namespace luabind

namespace luabind {

const PropAccess& currentProp(lua_State* L) {
    static const PropAccess none{nullptr, nullptr, nullptr, nullptr, "property"};
    const PropAccess* p = stateData(L)->currentProp;
    // Before the first property access there is no record, so callers get a stand-alone one that
    // reads as "property" in messages.
    return p ? *p : none;
}

void propertyValueError(lua_State* L, const PropAccess& p, const char* expected) {
    luaL_where(L, 1);  // the script line that wrote the property
    // Index 3 is the written value, as __newindex receives object, key, value. It counts from the
    // bottom, so the position string just pushed does not shift it.
    lua_pushfstring(L, "%s%s: expected %s, got %s", lua_tostring(L, -1), p.name.c_str(), expected, givenAt(L, 3).c_str());
    lua_error(L);
    __builtin_unreachable();
}

}  // namespace luabind
