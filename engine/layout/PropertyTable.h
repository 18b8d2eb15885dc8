// The standard properties a node loader applies: for each name, its type and how it is set on the
// node. Loaders fill a table once; the reader checks a file's values against it before it makes
// the node, so a node with a faulty property is refused before anything happens.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/layout/PropertyValue.h"

namespace tern {

class LayoutReader;
class Node;

// What a setter may need besides the value: the reader and a way to report a problem that does
// not refuse the node (a picture that cannot be loaded).
class PropertyContext {
  public:
    virtual ~PropertyContext() = default;
    virtual LayoutReader* reader() const = 0;
    virtual void notice(const std::string& what) const = 0;
};

template <typename T>
struct PropertyTypeOf;
template <>
struct PropertyTypeOf<float> : std::integral_constant<PropertyType, PropertyType::Number> {};
template <>
struct PropertyTypeOf<int> : std::integral_constant<PropertyType, PropertyType::Integer> {};
template <>
struct PropertyTypeOf<bool> : std::integral_constant<PropertyType, PropertyType::Boolean> {};
template <>
struct PropertyTypeOf<std::string> : std::integral_constant<PropertyType, PropertyType::Text> {};
template <>
struct PropertyTypeOf<Point> : std::integral_constant<PropertyType, PropertyType::Point> {};
template <>
struct PropertyTypeOf<Size> : std::integral_constant<PropertyType, PropertyType::Size> {};
template <>
struct PropertyTypeOf<ScaleValue> : std::integral_constant<PropertyType, PropertyType::Scale> {};
template <>
struct PropertyTypeOf<Rgb> : std::integral_constant<PropertyType, PropertyType::Colour> {};
template <>
struct PropertyTypeOf<Opacity> : std::integral_constant<PropertyType, PropertyType::Opacity> {};
template <>
struct PropertyTypeOf<Insets> : std::integral_constant<PropertyType, PropertyType::Insets> {};
template <>
struct PropertyTypeOf<ImageRef> : std::integral_constant<PropertyType, PropertyType::Image> {};

class PropertyTable {
  public:
    // False when the node is not of the kind the setter is for.
    using Setter =
        std::function<bool(Node& node, const PropertyValue& value, const PropertyContext& context)>;

    struct Entry {
        std::string name;
        PropertyType type;
        ChoiceOptions choices;
        Setter setter;
    };

    // Adds a property of node kind N and value type T. The setter takes (N&, const T&) or
    // (N&, const T&, const PropertyContext&). A name added again replaces the earlier entry, so
    // a derived loader can change how its base's property is set.
    template <typename N, typename T, typename F>
    void add(std::string name, F setter) {
        addEntry({std::move(name), PropertyTypeOf<T>::value, {}, wrap<N, T>(std::move(setter))});
    }

    // Adds a property whose value is one of the words; the setter takes (N&, int).
    template <typename N, typename F>
    void addChoice(std::string name, ChoiceOptions choices, F setter) {
        addEntry({std::move(name), PropertyType::Choice, std::move(choices),
                  wrap<N, int>(std::move(setter))});
    }

    // Null when the loader has no property of the name.
    const Entry* find(const std::string& name) const;
    const std::vector<Entry>& entries() const { return entries_; }

  private:
    template <typename N, typename T, typename F>
    static Setter wrap(F setter) {
        return [setter = std::move(setter)](Node& node, const PropertyValue& value,
                                            const PropertyContext& context) {
            auto* typed = dynamic_cast<N*>(&node);
            if (!typed) return false;
            if constexpr (std::is_invocable_v<F, N&, const T&, const PropertyContext&>) {
                setter(*typed, std::get<T>(value), context);
            } else {
                setter(*typed, std::get<T>(value));
            }
            return true;
        };
    }

    void addEntry(Entry entry);

    std::vector<Entry> entries_;
};

}  // namespace tern
