#pragma once
// A state that lives while the outermost of nested scopes does: made when the first opens, let go (its destructor
// run) when that one ends; the scopes opened inside it share it.
#include <optional>

template <class State>
class OutermostScope {
public:
    OutermostScope() : m_outer(!s_state)
    {
        if (m_outer) s_state.emplace();
    }
    ~OutermostScope()
    {
        if (m_outer) s_state.reset();
    }
    OutermostScope(const OutermostScope &) = delete;
    OutermostScope &operator=(const OutermostScope &) = delete;
    // The state shared while a scope is open; null when none is.
    static State *open() { return s_state ? &*s_state : nullptr; }

private:
    inline static std::optional<State> s_state;
    bool m_outer;
};
