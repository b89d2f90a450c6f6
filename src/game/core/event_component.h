#pragma once
// The event bus: named events with typed arguments, delivered synchronously on the game thread.
//
// An event is a name *and* the argument types it carries. The game's events are typed keys
// (event_id.h), so a send or a handler with the wrong argument types does not compile:
//
//   // event_id.h: static inline const Event<PlayerDataPtr> GoldChange{"GoldChange"};
//   // UIMain::OnGoldChange(const PlayerDataPtr&):
//   bus.RegisterEvent(EventID::GoldChange, this, &UIMain::OnGoldChange);
//   bus.RegisterEvent(EventID::OpenBoxEnd, [] { ... });  // an anonymous lambda
//   bus.SendEvent(EventID::GoldChange, playerData);      // a PlayerDataPtr
//   bus.SendEvent(EventID::TryItem, std::size_t{2});     // error: TryItem is Event<int32_t>
//   bus.UnregisterEvent(EventID::GoldChange, this, &UIMain::OnGoldChange);
//   static const Event<std::int32_t, std::string> Named{"Named"};  // a key of one's own
//
// A name sent with two argument lists is two keys: EventID::FruitsChange (a scene's
// PlayerDataPtr) and EventID::FruitsChangeForUser (the UserData) share the name "FruitsChange"
// and never reach each other's handlers.
//
// The string form (RegisterEvent("GoldChange", handler), SendEvent("GoldChange", args…)) serves
// callers whose names come from data. It reaches the same lists as the key with that name and
// the decayed argument types of the send. A string send that reaches nobody while the name has
// handlers under other argument types is logged, once per bus and key: it is almost certainly a
// send with a wrong type.
//
// Handler identity is its Callback key (target + operation, see callback.h): registering the
// same handler twice makes two entries (it runs twice per send); one unregister removes the
// last equal entry. A lambda is anonymous: keep the handler that RegisterEvent returns to
// unregister it.
//
// Delivery: handlers run in registration order before SendEvent returns. The list is fixed when
// a send begins — registrations and removals made during the send apply from the next send (the
// list is copied on write while a send holds it). A handler may send events; nested sends
// finish before the outer send moves on. A handler that throws stops the send: the exception
// reaches the sender and the remaining handlers are not called. Sending an event nobody
// registered does nothing.
//
// Arguments: a non-const lvalue is passed to the handlers by reference (a handler taking a
// non-const reference sees the sender's object); an rvalue or a const argument is copied once
// per send into the value the handlers see. Handlers whose target was a destroyed engine object
// do nothing.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "game/core/callback.h"
#include "game/core/component_singleton.h"

namespace game {

namespace detail {

template <class... D>
struct TypeList {};

/// The decayed parameter types of a handler (function pointer, member pointer, Callback,
/// or a lambda / functor with one non-template call operator).
template <class F>
struct HandlerSignature {};  // no one signature: a generic lambda
template <class F>
requires requires { &F::operator(); }
struct HandlerSignature<F> : HandlerSignature<decltype(&F::operator())> {};
template <class R, class... P>
struct HandlerSignature<R (*)(P...)> {
  using Types = TypeList<std::decay_t<P>...>;
};
template <class R, class... P>
struct HandlerSignature<R(P...)> : HandlerSignature<R (*)(P...)> {};
template <class C, class R, class... P>
struct HandlerSignature<R (C::*)(P...)> : HandlerSignature<R (*)(P...)> {};
template <class C, class R, class... P>
struct HandlerSignature<R (C::*)(P...) const> : HandlerSignature<R (*)(P...)> {};
template <class C, class R, class... P>
struct HandlerSignature<R (C::*)(P...) noexcept> : HandlerSignature<R (*)(P...)> {};
template <class C, class R, class... P>
struct HandlerSignature<R (C::*)(P...) const noexcept> : HandlerSignature<R (*)(P...)> {};
template <class... A>
struct HandlerSignature<Callback<A...>> {
  using Types = TypeList<std::decay_t<A>...>;
};

template <class F>
concept HasSignature = requires {
  typename HandlerSignature<std::decay_t<F>>::Types;
};

/// A handler fits the argument types D... when its own parameter types decay to exactly D...;
/// a handler without one signature (a generic lambda) fits when it can be called with D&...
template <class F, class... D>
concept SameSignature =
    std::is_same_v<typename HandlerSignature<std::decay_t<F>>::Types, TypeList<D...>>;
template <class F, class... D>
concept FitsEvent = (HasSignature<F> && SameSignature<F, D...>) ||
                    (!HasSignature<F> && std::is_invocable_v<std::decay_t<F>&, D&...>);

/// A small number per argument list, so tables are indexed without hashing type names.
std::size_t NewSignature(std::string (*describe)());
template <class... D>
std::string DescribeSignature();
template <class... D>
std::size_t SignatureId() {
  static const std::size_t id = NewSignature(&DescribeSignature<D...>);
  return id;
}
std::string TypeName(const std::type_info& type);
template <class... D>
std::string DescribeSignature() {
  std::string out = "(";
  ((out += TypeName(typeid(D)), out += ", "), ...);
  if (out.size() > 1) out.resize(out.size() - 2);
  return out + ")";
}

/// The key number of (name, argument list). The numbering is one naming scheme for the whole
/// process — the same in every world — and holds no game state; each bus keeps its own lists.
std::size_t EventKeyId(std::size_t signatureId, std::string_view name);
/// The interned name of key `id` (lives as long as the process).
std::string_view EventKeyName(std::size_t id);

/// Non-const lvalues pass through; everything else becomes a fresh copy for the send.
template <class A>
decltype(auto) PassArgument(A&& a) {
  using D = std::decay_t<A>;
  if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>> &&
                std::is_same_v<std::remove_cvref_t<A>, D>)
    return static_cast<D&>(a);
  else
    return D(std::forward<A>(a));
}
/// Lets a temporary (alive until the end of the full expression) bind to a D& parameter.
template <class T>
std::remove_reference_t<T>& AsLvalue(T&& t) {
  return t;
}

}  // namespace detail

/// A typed event key: the name and the argument types every send and handler must have.
/// Keys are made once (static constants in event_id.h or in the code that owns the event).
template <class... D>
class Event {
  static_assert(sizeof...(D) <= 3, "events carry at most three arguments");
  static_assert((std::is_same_v<D, std::decay_t<D>> && ...),
                "an event's argument types are plain types: Event<PlayerDataPtr>, not "
                "Event<const PlayerDataPtr&>");

 public:
  explicit Event(std::string_view name)
      : id_(detail::EventKeyId(detail::SignatureId<D...>(), name)),
        name_(detail::EventKeyName(id_)) {}
  std::string_view Name() const { return name_; }
  std::size_t Id() const { return id_; }

 private:
  std::size_t id_;
  std::string_view name_;
};

class EventComponent : public ComponentSingleton<EventComponent> {
 public:
  /// A handler of an event whose arguments have the (decayed) types D...
  template <class... D>
  using Handler = Callback<D&...>;

  // Typed keys. Each register form returns the handler it stored (to unregister a lambda).

  template <class... D, class F>
  requires detail::FitsEvent<F, D...> Handler<D...> RegisterEvent(const Event<D...>& event,
                                                                  F&& handler) {
    return Append<D...>(event.Id(), Handler<D...>(std::forward<F>(handler)));
  }
  /// A member function of `target` (held weakly when it is an engine object).
  template <class... D, class T, class M>
  requires std::is_member_function_pointer_v<M> && detail::FitsEvent<M, D...> Handler<D...>
  RegisterEvent(const Event<D...>& event, T* target, M method) {
    return Append<D...>(event.Id(), Handler<D...>(target, method));
  }

  /// Removes the last entry equal to the handler; nothing when there is none.
  template <class... D, class F>
  requires detail::FitsEvent<F, D...>
  void UnregisterEvent(const Event<D...>& event, const F& handler) {
    Remove<D...>(event.Id(), Handler<D...>(handler));
  }
  template <class... D, class T, class M>
  requires std::is_member_function_pointer_v<M> && detail::FitsEvent<M, D...>
  void UnregisterEvent(const Event<D...>& event, T* target, M method) {
    Remove<D...>(event.Id(), Handler<D...>(target, method));
  }

  /// Calls every handler of `event`. The arguments' decayed types must be exactly D...
  template <class... D, class... A>
  requires std::is_same_v<detail::TypeList<std::decay_t<A>...>, detail::TypeList<D...>>
  void SendEvent(const Event<D...>& event, A&&... args) {
    Dispatch<D...>(event.Id(), detail::AsLvalue(detail::PassArgument<A>(std::forward<A>(args)))...);
  }

  template <class... D>
  std::size_t HandlerCount(const Event<D...>& event) const {
    return Count(event.Id());
  }
  /// The identities of `event`'s handlers in call order (diagnostics, tests).
  template <class... D>
  std::vector<CallbackKey> HandlerKeys(const Event<D...>& event) const {
    std::vector<CallbackKey> keys;
    if (Count(event.Id()) == 0) return keys;
    for (const Handler<D...>& h : static_cast<const List<D...>&>(*lists_[event.Id()]).handlers)
      keys.push_back(h.Key());
    return keys;
  }

  // Names from data. The argument types are the handler's (or D... when given) and the send's.

  template <class... D, class F>
  auto RegisterEvent(std::string_view name, F&& handler) {
    if constexpr (sizeof...(D) > 0) {
      return Append<D...>(Key<D...>(name), Handler<D...>(std::forward<F>(handler)));
    } else {
      using Types = typename detail::HandlerSignature<std::decay_t<F>>::Types;
      return AppendAs(Types{}, name, std::forward<F>(handler));
    }
  }
  template <class T, class M>
  requires std::is_member_function_pointer_v<M>
  auto RegisterEvent(std::string_view name, T* target, M method) {
    using Types = typename detail::HandlerSignature<M>::Types;
    return AppendAs(Types{}, name, target, method);
  }

  template <class... D, class F>
  void UnregisterEvent(std::string_view name, const F& handler) {
    if constexpr (sizeof...(D) > 0) {
      Remove<D...>(Key<D...>(name), Handler<D...>(handler));
    } else {
      using Types = typename detail::HandlerSignature<std::decay_t<F>>::Types;
      RemoveAs(Types{}, name, handler);
    }
  }
  template <class T, class M>
  requires std::is_member_function_pointer_v<M>
  void UnregisterEvent(std::string_view name, T* target, M method) {
    using Types = typename detail::HandlerSignature<M>::Types;
    RemoveAs(Types{}, name, target, method);
  }

  /// Calls every handler registered for `name` with the decayed types of `args`.
  template <class... A>
  void SendEvent(std::string_view name, A&&... args) {
    static_assert(sizeof...(A) <= 3, "events carry at most three arguments");
    const std::size_t id = Key<std::decay_t<A>...>(name);
    if (Count(id) == 0) {
      ReportUnreached(id);
      return;
    }
    Dispatch<std::decay_t<A>...>(
        id, detail::AsLvalue(detail::PassArgument<A>(std::forward<A>(args)))...);
  }

  /// The number of handlers registered for `name` with argument types D... (diagnostics, tests).
  template <class... D>
  std::size_t HandlerCount(std::string_view name) const {
    return Count(Key<D...>(name));
  }

 private:
  struct ListBase {
    virtual ~ListBase() = default;
    virtual std::size_t Size() const = 0;
  };
  template <class... D>
  struct List : ListBase {
    std::vector<Handler<D...>> handlers;
    std::size_t Size() const override { return handlers.size(); }
  };

  template <class... D>
  static std::size_t Key(std::string_view name) {
    return detail::EventKeyId(detail::SignatureId<D...>(), name);
  }

  template <class... D, class... Args>
  auto AppendAs(detail::TypeList<D...>, std::string_view name, Args&&... handler) {
    static_assert(sizeof...(D) <= 3, "handlers take at most three arguments");
    return Append<D...>(Key<D...>(name), Handler<D...>(std::forward<Args>(handler)...));
  }
  template <class... D, class... Args>
  void RemoveAs(detail::TypeList<D...>, std::string_view name, Args&&... handler) {
    Remove<D...>(Key<D...>(name), Handler<D...>(std::forward<Args>(handler)...));
  }

  template <class... D>
  Handler<D...> Append(std::size_t id, Handler<D...> h) {
    if (id >= lists_.size()) lists_.resize(id + 1);
    if (!lists_[id]) lists_[id] = std::make_shared<List<D...>>();
    Writable<D...>(id).handlers.push_back(h);
    return h;
  }

  template <class... D>
  void Remove(std::size_t id, const Handler<D...>& h) {
    if (Count(id) == 0) return;
    const auto& handlers = static_cast<const List<D...>&>(*lists_[id]).handlers;
    for (std::size_t i = handlers.size(); i-- > 0;) {
      if (handlers[i] == h) {
        auto& w = Writable<D...>(id).handlers;
        w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  template <class... D>
  void Dispatch(std::size_t id, D&... args) {
    if (Count(id) == 0) return;
    // The snapshot: a handler that registers or unregisters makes the bus copy the list.
    const std::shared_ptr<const ListBase> snapshot = lists_[id];
    for (const Handler<D...>& h : static_cast<const List<D...>&>(*snapshot).handlers) h(args...);
  }

  /// The list of key `id`, copied first when a send is holding it.
  template <class... D>
  List<D...>& Writable(std::size_t id) {
    std::shared_ptr<ListBase>& list = lists_[id];
    if (list.use_count() > 1) list = std::make_shared<List<D...>>(static_cast<List<D...>&>(*list));
    return static_cast<List<D...>&>(*list);
  }

  std::size_t Count(std::size_t id) const {
    return id < lists_.size() && lists_[id] ? lists_[id]->Size() : 0;
  }

  /// Logs, once per key, a string send that reached nobody while its name has handlers.
  void ReportUnreached(std::size_t id);

  // Indexed by key id; null where this bus never had a handler for the key.
  std::vector<std::shared_ptr<ListBase>> lists_;
  std::vector<bool> reported_;  // by key id: ReportUnreached has logged it
};

}  // namespace game
