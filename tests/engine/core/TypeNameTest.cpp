/*
 * Pins the text made from C++ types. Of gives the qualified spelling, Dotted turns its scope marks
 * into dots, and Bare drops the scopes in front of the type's own name. Component types are then
 * checked to carry the dotted and bare forms. The empty types below serve only as samples of
 * nesting, template arguments and unnamed namespaces.
 */
#include "engine/core/TypeName.h"

#include "engine/ecs/World.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <typeindex>
#include <vector>

namespace Outer::Inner {
struct Plain {};
struct Holder {
    struct Nested {};
};
template <typename T>
struct Box {};
template <int N>
struct Slot {};
} // namespace Outer::Inner

// Has no scope, so all three forms are the same.
struct GlobalType {};

namespace {
struct Local {};
} // namespace

namespace {

using namespace Outer::Inner;
using Engine::Core::TypeName;

// Stored keys and component registries hold these spellings: a change here is a change of saved data.
TEST(TypeNameTest, DecodesTypesAsTheyAreStored)
{
    struct Case {
        // A type_index, since the type_info that typeid yields cannot be copied into a table.
        std::type_index Type;
        const char* Qualified;
        const char* Dotted;
        // Only the outer type loses its scopes; template arguments keep theirs. Cutting
        // "Outer.Inner.Box<Outer.Inner.Plain>" at its last dot would leave "Plain>", so dots
        // inside the angle brackets must not count.
        const char* Bare;
    };
    const std::vector<Case> cases = {
        {typeid(GlobalType), "GlobalType", "GlobalType", "GlobalType"},
        {typeid(Plain), "Outer::Inner::Plain", "Outer.Inner.Plain", "Plain"},
        {typeid(Holder::Nested), "Outer::Inner::Holder::Nested", "Outer.Inner.Holder.Nested", "Nested"},
        {typeid(Box<int>), "Outer::Inner::Box<int>", "Outer.Inner.Box<int>", "Box<int>"},
        {typeid(Box<Plain>), "Outer::Inner::Box<Outer::Inner::Plain>", "Outer.Inner.Box<Outer.Inner.Plain>",
         "Box<Outer.Inner.Plain>"},
        {typeid(Box<Box<Plain>>), "Outer::Inner::Box<Outer::Inner::Box<Outer::Inner::Plain> >",
         "Outer.Inner.Box<Outer.Inner.Box<Outer.Inner.Plain> >", "Box<Outer.Inner.Box<Outer.Inner.Plain> >"},
        {typeid(Slot<-3>), "Outer::Inner::Slot<-3>", "Outer.Inner.Slot<-3>", "Slot<-3>"},
        {typeid(Local), "(anonymous namespace)::Local", "(anonymous namespace).Local", "Local"},
        {typeid(std::map<int, int>), "std::map<int, int, std::less<int>, std::allocator<std::pair<int const, int> > >",
         "std.map<int, int, std.less<int>, std.allocator<std.pair<int const, int> > >",
         "map<int, int, std.less<int>, std.allocator<std.pair<int const, int> > >"},
    };
    for (const auto& c : cases) {
        // Adds the type's name to any failure below, as all cases share the same lines.
        SCOPED_TRACE(c.Qualified);
        EXPECT_EQ(TypeName::Of(c.Type), c.Qualified);
        EXPECT_EQ(TypeName::Dotted(TypeName::Of(c.Type)), c.Dotted);
        // Fed with the expected text rather than the result above, so an error in Dotted does not
        // show up here again.
        EXPECT_EQ(TypeName::Bare(c.Dotted), c.Bare);
    }
    EXPECT_EQ(TypeName::Of<Box<int>>(), "Outer::Inner::Box<int>");
    // Dotted also takes the type itself, which saves the call to Of.
    EXPECT_EQ(TypeName::Dotted(typeid(Plain)), "Outer.Inner.Plain");
}

struct Counter {
    int Value = 0;
};

TEST(TypeNameTest, ComponentTypesAreNamedByTheDecoder)
{
    const auto plain = Engine::Ecs::ComponentType::Of<Plain>();
    EXPECT_EQ(plain.FullName(), "Outer.Inner.Plain");
    EXPECT_EQ(plain.Name(), "Plain");
    const auto boxed = Engine::Ecs::ComponentType::Of<Box<Plain>>();
    EXPECT_EQ(boxed.FullName(), "Outer.Inner.Box<Outer.Inner.Plain>");
    EXPECT_EQ(boxed.Name(), "Box<Outer.Inner.Plain>");
    // The unnamed namespace stays in the full name as a scope of its own, spaces and brackets
    // included.
    EXPECT_EQ(Engine::Ecs::ComponentType::Of<Counter>().FullName(), "(anonymous namespace).Counter");
}

} // namespace
