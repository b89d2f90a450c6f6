#pragma once
// The event bus: named events with typed arguments, delivered synchronously on the game thread.
//
// Every handler list is keyed by the event name *and* the handler's signature — the decayed
// types of its zero to three parameters. A send looks up the decayed types of its arguments, so
// it reaches exactly the handlers registered under the same name with the same types:
// SendEvent("FruitsChange", userData) never reaches a handler taking a PlayerDataPtr.
//
//   bus.RegisterEvent(EventID::GoldChange, this, &UIMain::OnGoldChange);   // member handler
//   bus.RegisterEvent(EventID::OpenBoxEnd, [] { ... });                     // anonymous lambda
//   bus.SendEvent(EventID::GoldChange, playerData);
//   bus.UnregisterEvent(EventID::GoldChange, this, &UIMain::OnGoldChange);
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
#include <unordered_map>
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
struct HandlerSignature : HandlerSignature<decltype(&F::operator())> {};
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

/// A small number per signature, so the table is indexed without hashing type names.
std::size_t NextSignatureId();
template <class... D>
std::size_t SignatureId() {
  static const std::size_t id = NextSignatureId();
  return id;
}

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

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace detail

class EventComponent : public ComponentSingleton<EventComponent> {
 public:
  /// A handler of an event whose arguments have the (decayed) types D...
  template <class... D>
  using Handler = Callback<D&...>;

  // Registering. Each form returns the handler it stored (needed to unregister a lambda).

  /// Appends `handler` to the list of `name` for its signature. With explicit D... the
  /// signature is D...; otherwise it is the decayed parameter types of `handler`.
  template <class... D, class F>
  auto RegisterEvent(std::string_view name, F&& handler);
  /// A member function of `target` (held weakly when it is an engine object).
  template <class T, class M>
  requires std::is_member_function_pointer_v<M>
  auto RegisterEvent(std::string_view name, T* target, M method) {
    return RegisterEvent(name, MakeHandler(target, method));
  }

  // Unregistering: removes the last entry equal to the handler; nothing when there is none.
  template <class... D, class F>
  void UnregisterEvent(std::string_view name, const F& handler);
  template <class T, class M>
  requires std::is_member_function_pointer_v<M>
  void UnregisterEvent(std::string_view name, T* target, M method) {
    UnregisterEvent(name, MakeHandler(target, method));
  }

  /// Calls every handler registered for `name` with the decayed types of `args`.
  template <class... A>
  void SendEvent(std::string_view name, A&&... args) {
    static_assert(sizeof...(A) <= 3, "events carry at most three arguments");
    Dispatch<std::decay_t<A>...>(
        name, detail::AsLvalue(detail::PassArgument<A>(std::forward<A>(args)))...);
  }

  /// The number of handlers registered for `name` with signature D... (diagnostics, tests).
  template <class... D>
  std::size_t HandlerCount(std::string_view name) const {
    const Table<D...>* t = FindTable<D...>();
    if (!t) return 0;
    auto it = t->lists.find(name);
    return it == t->lists.end() ? 0 : it->second->size();
  }

 private:
  struct TableBase {
    virtual ~TableBase() = default;
  };
  template <class... D>
  struct Table : TableBase {
    using List = std::vector<Handler<D...>>;
    std::unordered_map<std::string, std::shared_ptr<List>, detail::StringHash, std::equal_to<>>
        lists;
  };

  template <class T, class M>
  static auto MakeHandler(T* target, M method) {
    return MakeHandlerFor(typename detail::HandlerSignature<M>::Types{}, target, method);
  }
  template <class... D, class T, class M>
  static Handler<D...> MakeHandlerFor(detail::TypeList<D...>, T* target, M method) {
    return Handler<D...>(target, method);
  }

  template <class... D, class F>
  Handler<D...> RegisterAs(detail::TypeList<D...>, std::string_view name, F&& handler) {
    static_assert(sizeof...(D) <= 3, "handlers take at most three arguments");
    Handler<D...> h(std::forward<F>(handler));
    Table<D...>& table = GetTable<D...>();
    auto it = table.lists.find(name);
    if (it == table.lists.end())
      it = table.lists.emplace(std::string(name), std::make_shared<typename Table<D...>::List>())
               .first;
    Writable(it->second).push_back(h);
    return h;
  }

  template <class... D>
  void UnregisterAs(detail::TypeList<D...>, std::string_view name, const Handler<D...>& h) {
    Table<D...>* table = FindTable<D...>();
    if (!table) return;
    auto it = table->lists.find(name);
    if (it == table->lists.end()) return;
    const auto& list = *it->second;
    for (std::size_t i = list.size(); i-- > 0;) {
      if (list[i] == h) {
        auto& w = Writable(it->second);
        w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  template <class... D>
  void Dispatch(std::string_view name, D&... args) {
    Table<D...>* table = FindTable<D...>();
    if (!table) return;
    auto it = table->lists.find(name);
    if (it == table->lists.end() || it->second->empty()) return;
    // The snapshot: a handler that registers or unregisters makes the table copy the list.
    const std::shared_ptr<const typename Table<D...>::List> snapshot = it->second;
    for (const Handler<D...>& h : *snapshot) h(args...);
  }

  /// The list, copied first when a send is holding it.
  template <class List>
  static List& Writable(std::shared_ptr<List>& list) {
    if (list.use_count() > 1) list = std::make_shared<List>(*list);
    return *list;
  }

  template <class... D>
  Table<D...>* FindTable() const {
    const std::size_t id = detail::SignatureId<D...>();
    return id < tables_.size() ? static_cast<Table<D...>*>(tables_[id].get()) : nullptr;
  }
  template <class... D>
  Table<D...>& GetTable() {
    const std::size_t id = detail::SignatureId<D...>();
    if (id >= tables_.size()) tables_.resize(id + 1);
    if (!tables_[id]) tables_[id] = std::make_unique<Table<D...>>();
    return static_cast<Table<D...>&>(*tables_[id]);
  }

  // Indexed by signature id; null where this bus has no handler of that signature.
  std::vector<std::unique_ptr<TableBase>> tables_;
};

template <class... D, class F>
auto EventComponent::RegisterEvent(std::string_view name, F&& handler) {
  if constexpr (sizeof...(D) > 0) {
    return RegisterAs(detail::TypeList<D...>{}, name, std::forward<F>(handler));
  } else {
    using Types = typename detail::HandlerSignature<std::decay_t<F>>::Types;
    return RegisterAs(Types{}, name, std::forward<F>(handler));
  }
}

template <class... D, class F>
void EventComponent::UnregisterEvent(std::string_view name, const F& handler) {
  if constexpr (sizeof...(D) > 0) {
    UnregisterAs(detail::TypeList<D...>{}, name, Handler<D...>(handler));
  } else {
    using Types = typename detail::HandlerSignature<std::decay_t<F>>::Types;
    [&]<class... E>(detail::TypeList<E...>) {
      UnregisterAs(Types{}, name, Handler<E...>(handler));
    }(Types{});
  }
}

}  // namespace game
