/*
 * Turns content values into event bindings and back, and calls a binding when its event fires.
 * Reading resolves the target component and checks the operation and argument count up front, so
 * mistakes surface at load with a path to the bad entry. A binding keeps only the operation's
 * name, which is looked up again on each call. Writing yields the same map shape that reading
 * accepts.
 */
#include "engine/core/Events.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine::detail {

void invokeBinding(const EventBinding& binding, const std::vector<Value>& eventArgs) {
  Component* target = binding.target.get();
  if (!target) return;
  const OperationInfo* op = target->typeInfo().operation(binding.op);
  if (!op) {
    log::error("{}: {} has no operation \"{}\"", target->object().name(), target->typeInfo().name(),
               binding.op);
    return;
  }
  ValueContext ctx;
  std::string err;
  // The choice rests on hasArgs, not on whether args is empty: a binding written with "args": []
  // passes nothing, even when the event carries values.
  if (!op->call(*target, binding.hasArgs ? binding.args : eventArgs, ctx, err))
    log::error("{}: {}.{}: {}", target->object().name(), target->typeInfo().name(), binding.op, err);
}

namespace {

// Each failure uses the comma operator to set `err` and return false. `out` is written only after
// the last check.
bool bindingFrom(const Value& v, EventBinding& out, int eventArity, ValueContext& ctx, std::string& err) {
  if (!v.isMap()) return err = "expected { \"target\": \"#id/Component\", \"op\": \"Operation\" }", false;
  const Value* target = v.find("target");
  const Value* op = v.find("op");
  const Value* args = v.find("args");
  for (const Value::Member& m : v.asMap())
    if (m.key != "target" && m.key != "op" && m.key != "args")
      return err = "unknown key \"" + m.key + "\" (expected target, op, args)", false;
  if (!op || !op->isString() || op->asString().empty()) return err = "/op: expected an operation name", false;
  if (args && !args->isArray()) return err = "/args: expected a list", false;
  if (!target || target->isNull()) return err = "/target: expected \"#id/Component\"", false;

  Component* component = nullptr;
  // bindingsTo writes targets in this form, so its output can be read back without an id look-up.
  if (target->kind() == Value::Kind::Component) {
    component = target->asComponent();
    if (!component) return err = "/target: the component is gone", false;
  } else {
    if (!target->isString()) return err = "/target: expected \"#id/Component\"", false;
    const std::string& text = target->asString();
    // Splits at the last slash: in "#shop/ButtonUpgrade" it is at 5, so the type name starts at 6.
    // "#shop/" is refused because nothing follows the slash.
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos || slash + 1 == text.size())
      return err = "/target: expected \"#id/Component\", got \"" + text + "\"", false;
    const std::string typeName = text.substr(slash + 1);
    const TypeInfo* type = TypeRegistry::global().find(typeName);
    if (!type) return err = "/target: unknown component type \"" + typeName + "\"", false;
    component = ctx.component(*target, *type, err);
    if (!component) return err = "/target: " + err, false;
  }

  const OperationInfo* info = component->typeInfo().operation(op->asString());
  if (!info)
    return err = "/op: " + component->typeInfo().name() + " has no operation \"" + op->asString() + "\"",
           false;
  // Without "args" the operation must take exactly what the event passes: an operation of arity 1
  // on an event of arity 0 is refused unless "args" holds one value.
  const int given = args ? static_cast<int>(args->asArray().size()) : eventArity;
  if (given != info->arity)
    return err = "/args: " + component->typeInfo().name() + "." + info->name + " takes " +
                 std::to_string(info->arity) + " argument(s), got " + std::to_string(given),
           false;
  out.target = component;
  out.op = op->asString();
  out.hasArgs = args != nullptr;
  if (args) out.args = args->asArray();
  return true;
}

}  // namespace

bool bindingsFrom(const Value& v, std::vector<EventBinding>& out, int eventArity, ValueContext& ctx,
                  std::string& err) {
  if (v.isNull()) return out.clear(), true;
  if (!v.isArray()) return err = "expected a list of { \"target\", \"op\", \"args\" } bindings", false;
  // Filled aside so that a bad entry leaves `out` as it was.
  std::vector<EventBinding> list;
  for (size_t i = 0; i < v.asArray().size(); ++i) {
    EventBinding b;
    if (!bindingFrom(v.asArray()[i], b, eventArity, ctx, err)) {
      // Nested paths join directly, as in "[2]/op: ...", while other messages get a separator, as
      // in "[2]: unknown key ...".
      err = "[" + std::to_string(i) + "]" + (err.empty() || err[0] == '/' ? "" : ": ") + err;
      return false;
    }
    list.push_back(std::move(b));
  }
  out = std::move(list);
  return true;
}

Value bindingsTo(const std::vector<const EventBinding*>& bindings) {
  Value::Array list;
  for (const EventBinding* b : bindings) {
    // Entries whose target is gone are dropped, so later ones move up in the written list.
    if (!b->target) continue;
    Value::Map m;
    m.push_back({"target", Value(Value::ComponentPtr{b->target.get()})});
    m.push_back({"op", b->op});
    if (b->hasArgs) m.push_back({"args", Value(b->args)});
    list.emplace_back(std::move(m));
  }
  return list;
}

}  // namespace engine::detail
