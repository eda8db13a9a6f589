// Singletons by type for one context: mapped first, created on the first request, released
// with the context in reverse order of creation.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace pf {

class Context;

class Injector {
public:
    explicit Injector(Context& context);
    ~Injector();
    Injector(const Injector&) = delete;
    Injector& operator=(const Injector&) = delete;

    // Requests for T get one shared Impl (T itself or a subclass), made on the first request:
    // from the context when Impl is constructible from Context&, else default-constructed.
    // Mapping a type again replaces its mapping.
    template <class T, class Impl = T>
    void mapSingleton() {
        static_assert(std::is_convertible_v<Impl*, T*>, "Impl must be a T");
        setFactory(typeid(T),
                   [this]() -> std::shared_ptr<void> { return std::shared_ptr<T>(make<Impl>()); });
    }

    // Requests for T get this instance.
    template <class T>
    void mapValue(std::shared_ptr<T> value) {
        if (!value)
            throw std::logic_error("Injector: null value mapped for " + typeName(typeid(T)));
        setValue(typeid(T), std::shared_ptr<void>(std::move(value)));
    }

    template <class T>
    bool hasMapping() const {
        return hasMapping(typeid(T));
    }

    // The instance for T, created now if it does not exist yet. Throws when T is not mapped.
    template <class T>
    std::shared_ptr<T> getInstance() {
        return std::static_pointer_cast<T>(instance(typeid(T)));
    }

    // A readable name for messages.
    static std::string typeName(std::type_index type);

private:
    using Factory = std::function<std::shared_ptr<void>()>;
    struct Rule {
        Factory factory;
        std::shared_ptr<void> instance;
        bool creating = false;
    };

    template <class Impl>
    std::shared_ptr<Impl> make() {
        if constexpr (std::is_constructible_v<Impl, Context&>) {
            return std::make_shared<Impl>(_context);
        } else {
            return std::make_shared<Impl>();
        }
    }

    void setFactory(std::type_index type, Factory factory);
    void setValue(std::type_index type, std::shared_ptr<void> value);
    bool hasMapping(std::type_index type) const;
    std::shared_ptr<void> instance(const std::type_info& type);

    Context& _context;
    // std::map: a rule stays put while a constructor asks for other singletons.
    std::map<std::type_index, Rule> _rules;
    std::vector<std::shared_ptr<void>> _created;  // creation order
};

}  // namespace pf
