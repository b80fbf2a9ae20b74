/*
 * Pins down the value behaviour of operation results, both the plain form with a flag and a
 * message and the typed form that adds a result. Equality, hash, text and copy are checked
 * together because they have to agree: equal results need equal hashes, and a copy must equal its
 * source. The thread running through the cases is that a missing message or result is not the same
 * as an empty one.
 */
#include "common/async/operations/OperationResult.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace Quorin::Common::Async::Operations;

using NullableText = std::optional<std::string>;

TEST(OperationResultTest, FlagsMessagesAndTheSharedSuccess)
{
    // Success hands out one shared object on every call, so pointers to it compare equal. Its
    // message is present but empty, while a failure may have none.
    const auto& success = OperationResult<>::Success();
    EXPECT_TRUE(success->IsSuccess());
    EXPECT_FALSE(success->IsFailure());
    EXPECT_EQ(success->Message(), std::optional<std::string>(""));
    EXPECT_EQ(success, OperationResult<>::Success());

    const auto failure = OperationResult<>::Failure(std::nullopt);
    EXPECT_TRUE(failure->IsFailure());
    EXPECT_FALSE(failure->Message().has_value());

    const OperationResult<std::string> typed("abc");
    EXPECT_TRUE(typed.IsSuccess());
    EXPECT_FALSE(typed.IsFailure());
    EXPECT_EQ(typed.Message(), std::optional<std::string>(""));
    EXPECT_EQ(typed.Result(), "abc");
}

TEST(OperationResultTest, EqualityFollowsRuntimeTypeFlagAndOrdinalMessage)
{
    const OperationResult<> plain(true, "");
    // Equal looks through the pointers, so a freshly made success matches the shared one although
    // the addresses differ.
    EXPECT_TRUE(Equal(std::make_shared<const OperationResult<>>(true, ""), OperationResult<>::Success()));
    EXPECT_TRUE(plain == static_cast<const OperationResult<>&>(*std::dynamic_pointer_cast<const OperationResult<>>(
                             OperationResult<>::Success())));

    // A typed result never equals a plain one, nor one of another T.
    const OperationResult<std::string> typed("x");
    EXPECT_FALSE(typed.Equals(plain));
    EXPECT_FALSE(plain.Equals(typed));
    // Holds the same text as the typed result above, so the type of T is the sole difference
    // between them.
    const OperationResult<NullableText> otherType(NullableText("x"));
    EXPECT_FALSE(typed.Equals(otherType));

    // Missing and empty messages differ; two missing ones are equal.
    EXPECT_FALSE(OperationResult<>(false, std::nullopt) == OperationResult<>(false, ""));
    EXPECT_TRUE(OperationResult<>(false, std::nullopt) == OperationResult<>(false, std::nullopt));
    EXPECT_FALSE(OperationResult<>(false, "a") == OperationResult<>(false, "A"));

    // The result takes part in equality as well: an absent text and an empty text are different,
    // even with the same flag and message.
    const OperationResult<NullableText> nullResult(std::nullopt, false, "m");
    EXPECT_TRUE(nullResult.Equals(OperationResult<NullableText>(std::nullopt, false, "m")));
    EXPECT_FALSE(nullResult.Result().has_value());
    EXPECT_FALSE(nullResult.Equals(OperationResult<NullableText>(NullableText(""), false, "m")));
    EXPECT_EQ(nullResult.GetHashCode(), OperationResult<NullableText>(std::nullopt, false, "m").GetHashCode());

    // Null rules of the pointer comparison.
    EXPECT_TRUE(Equal(nullptr, nullptr));
    EXPECT_FALSE(Equal(nullptr, OperationResult<>::Success()));
    EXPECT_FALSE(Equal(OperationResult<>::Success(), nullptr));
}

TEST(OperationResultTest, TextFormsHashesAndCopies)
{
    EXPECT_EQ(std::dynamic_pointer_cast<const OperationResult<>>(OperationResult<>::Failure(std::nullopt))->ToString(),
              "IsSuccess: False, Message: ");
    // A missing message prints as nothing, so a message that really reads "Null" stays
    // distinguishable from it.
    EXPECT_EQ(OperationResult<>(false, "Null").ToString(), "IsSuccess: False, Message: Null");
    EXPECT_EQ(OperationResult<std::string>("abc").ToString(), "OperationResult { IsSuccess = True, Message = , Result = abc }");
    // The two spaces before the brace are right: one follows the equals sign, one precedes the
    // brace, and the absent result between them adds nothing.
    EXPECT_EQ(OperationResult<NullableText>(std::nullopt, false, std::nullopt).ToString(),
              "OperationResult { IsSuccess = False, Message = , Result =  }");
    EXPECT_EQ(OperationResult<int>(7, false, "m").ToString(), "OperationResult { IsSuccess = False, Message = m, Result = 7 }");

    EXPECT_EQ(OperationResult<>(true, "a").GetHashCode(), OperationResult<>(true, "a").GetHashCode());
    EXPECT_EQ(OperationResult<std::string>("a").GetHashCode(), OperationResult<std::string>("a").GetHashCode());

    const OperationResult<std::string> original("id", false, "why");
    // The copy is a separate object that keeps the typed class, which the cast below proves; a
    // copy cut down to the plain form would not equal its source.
    const auto copy = original.Copy();
    EXPECT_NE(copy.get(), &original);
    EXPECT_TRUE(copy->Equals(original));
    EXPECT_NE(dynamic_cast<OperationResult<std::string>*>(copy.get()), nullptr);
}

} // namespace
