/*
 * Checks late-bound calls, events and GUID text. A call on Recorder is looked up in its dispatch
 * table by name or id, its arguments are filled in and converted to the declared kinds, and only
 * then does invokeMember store them for the test to inspect. Events go the other way: a
 * ConnectionPoint accepts sinks that support its interface and hands them the caller's own
 * argument list, so a sink can change it.
 */
#include <gtest/gtest.h>

#include "platform/com/ActiveControl.h"
#include "platform/com/ComError.h"

using namespace zvo::com;

namespace {

// A small object whose member records what it received.
class Recorder : public Dispatch {
 public:
  const DispatchTable& dispatchTable() const override {
    // Each entry holds a name, an id, a member kind, the parameters and a flag that tells whether
    // a method has a result. It is true for Take and false for Fire, whose answer is therefore
    // dropped.
    static const DispatchTable t(QStringLiteral("IRecorder"),
                                 {{QStringLiteral("Take"), 1, MemberKind::Method,
                                   {{QStringLiteral("a"), ParamKind::Variant}, {QStringLiteral("n"), ParamKind::I4},
                                    {QStringLiteral("s"), ParamKind::BSTR}},
                                   true},
                                  {QStringLiteral("Size"), 2, MemberKind::Property, {{QStringLiteral("v"), ParamKind::I4}}, false},
                                  {QStringLiteral("Fire"), 3, MemberKind::Method, {}, false}});
    return t;
  }
  std::vector<Variant> got;
  int32_t size = 0;

 protected:
  Variant invokeMember(const MemberInfo& m, InvokeKind kind, std::vector<Variant>& args) override {
    // Id 2 is Size. A put stores the value first, and both put and get answer with the current
    // size. The other members record their arguments and answer "done", even Fire.
    if (m.dispid == 2) {
      if (kind == InvokeKind::PropertyPut) size = args[0].toInt32();
      return Variant(size);
    }
    got = args;
    return Variant("done");
  }
};

}  // namespace

TEST(Dispatch, NamesIgnoreCaseAndIdsAnswer) {
  Recorder r;
  EXPECT_EQ(r.idOfName(QStringLiteral("take")), 1);
  EXPECT_EQ(r.idOfName(QStringLiteral("SIZE")), 2);
  EXPECT_THROW(r.idOfName(QStringLiteral("Nope")), ComError);
  EXPECT_EQ(r.invoke(1, InvokeKind::Method, {}), Variant("done"));
}

TEST(Dispatch, MissingArgumentsAreEmptyAndCoercedToTheirKind) {
  Recorder r;
  // Take declares three parameters and gets none. The missing ones are filled in as Empty for the
  // VARIANT, 0 for the I4 and an empty string for the BSTR.
  r.invoke(QStringLiteral("Take"), InvokeKind::Method, {});
  ASSERT_EQ(r.got.size(), 3u);
  EXPECT_TRUE(r.got[0].isEmpty());
  EXPECT_EQ(r.got[1], Variant(int32_t{0}));
  EXPECT_EQ(r.got[2], Variant(QString()));

  // Conversion works both ways: the text "12" becomes the number 12 for n, and the number 5
  // becomes the text "5" for s.
  r.invoke(QStringLiteral("Take"), InvokeKind::Method, {Variant::null(), Variant("12"), Variant(int32_t{5})});
  EXPECT_TRUE(r.got[0].isNull());  // a VARIANT parameter keeps Null
  EXPECT_EQ(r.got[1], Variant(int32_t{12}));
  EXPECT_EQ(r.got[2], Variant("5"));
}

TEST(Dispatch, WrongCallsFailWithTheirCodes) {
  Recorder r;
  // Turns a call into its error code, or S_Ok when nothing is thrown. Both return statements must
  // have the same type, because the lambda's return type is deduced from them.
  auto codeOf = [&](auto&& call) {
    try {
      call();
    } catch (const ComError& e) {
      return e.code();
    }
    return S_Ok;
  };
  // "x" cannot be read as a number for the I4 parameter n. The next call passes four arguments
  // where Take declares three.
  EXPECT_EQ(codeOf([&] { r.invoke(1, InvokeKind::Method, {Variant(), Variant("x")}); }), Disp_E_TypeMismatch);
  EXPECT_EQ(codeOf([&] { r.invoke(1, InvokeKind::Method, {Variant(), Variant(), Variant(), Variant()}); }),
            Disp_E_BadParamCount);
  EXPECT_EQ(codeOf([&] { r.invoke(99, InvokeKind::Method, {}); }), Disp_E_MemberNotFound);
  // The member exists here, but the kind of call does not fit: Size is a property called as a
  // method, and below Take is a method read as a property. Both give the same code as the unknown
  // id 99.
  EXPECT_EQ(codeOf([&] { r.invoke(2, InvokeKind::Method, {}); }), Disp_E_MemberNotFound);
  EXPECT_EQ(codeOf([&] { r.invoke(1, InvokeKind::PropertyGet, {}); }), Disp_E_MemberNotFound);
  try {
    r.invoke(1, InvokeKind::Method, {Variant(), Variant("x")});
  } catch (const ComError& e) {
    // The description names both the member and the parameter that could not be converted, so a
    // script's author can find the bad argument.
    EXPECT_TRUE(e.description().contains(QStringLiteral("Take")));
    EXPECT_TRUE(e.description().contains(QStringLiteral("parameter n")));
  }
}

TEST(Dispatch, PropertiesGetAndPut) {
  Recorder r;
  // The text "7" is converted to the declared I4 before Recorder sees it, so reading the property
  // gives the number 7.
  r.invoke(2, InvokeKind::PropertyPut, {Variant("7")});
  EXPECT_EQ(r.invoke(2, InvokeKind::PropertyGet, {}), Variant(int32_t{7}));
  // A method without a result answers Empty whatever the body returned.
  EXPECT_TRUE(r.invoke(3, InvokeKind::Method, {}).isEmpty());
}

namespace {
// A listener for a single interface that logs the ids of the events it gets. It overwrites the
// first argument to show that changes reach whoever fired the event.
class Sink : public EventSink {
 public:
  explicit Sink(Guid iid) : iid_(iid) {}
  bool supportsInterface(const Guid& iid) const override { return iid == iid_; }
  void invokeEvent(int dispid, std::vector<Variant>& args) override {
    fired.push_back(dispid);
    if (!args.empty()) args[0] = Variant(int32_t{66});
  }
  std::vector<int> fired;

 private:
  Guid iid_;
};
}  // namespace

TEST(Events, ConnectionPointChecksTheInterfaceAndWritesBack) {
  const Guid iid = Guid::parse(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
  ConnectionPoint cp(iid);
  Sink good(iid), wrong(Guid::parse(QStringLiteral("{99999999-2222-3333-4444-555555555555}")));
  // A sink that does not support the point's interface is refused with an exception, so only good
  // is connected when the event fires.
  EXPECT_THROW(cp.advise(&wrong), ComError);
  const int cookie = cp.advise(&good);
  // The arguments need a variable of their own, because fire lets sinks write into them: 65 goes
  // in and 66 comes back.
  std::vector<Variant> args{Variant(int32_t{65})};
  cp.fire(7, args);
  EXPECT_EQ(good.fired, std::vector<int>{7});
  EXPECT_EQ(args[0], Variant(int32_t{66}));
  // The cookie from advise names the connection and is good for one unadvise. Using it again
  // throws.
  cp.unadvise(cookie);
  EXPECT_FALSE(cp.hasSinks());
  EXPECT_THROW(cp.unadvise(cookie), ComError);
}

TEST(Guid, ParseAndFormat) {
  const Guid g = Guid::parse(QStringLiteral("{e2c85b14-7a9d-4e31-a0f6-c48d2b597e14}"));
  // Lower-case digits are accepted, but the text form is always upper case, so compare Guid values
  // and not the strings they came from.
  EXPECT_EQ(g.toString(), QStringLiteral("{E2C85B14-7A9D-4E31-A0F6-C48D2B597E14}"));
  EXPECT_EQ(Guid::parse(g.toString()), g);
  // A text that is too short throws std::invalid_argument, not the ComError used for failed calls.
  EXPECT_THROW(Guid::parse(QStringLiteral("{E2C85B14-7A9D}")), std::invalid_argument);
  EXPECT_EQ(kIID_IClassFactory.toString(), QStringLiteral("{00000001-0000-0000-C000-000000000046}"));
}
