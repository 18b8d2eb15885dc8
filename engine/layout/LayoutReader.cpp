/*
 * Builds a live node tree from a layout document. Each public read call makes fresh budgets and
 * one LayoutBuild, which parses the text, creates the animation manager and then builds nodes
 * recursively from the root. For a node it checks properties, creates, applies setters, reads a
 * nested file, binds selectors, builds children, assigns the member and tells listeners, in that
 * order. A nested file gets its own LayoutBuild that shares the reader and the budgets. A refused
 * node comes back empty and its parent goes on without it, while a refused root empties the whole
 * read.
 */
#include "engine/layout/LayoutReader.h"

#include <algorithm>
#include <filesystem>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutDocument.h"
#include "engine/layout/LayoutFileNode.h"
#include "engine/layout/LayoutOwnerRoles.h"
#include "engine/layout/LayoutReport.h"
#include "engine/layout/LayoutTexts.h"
#include "engine/layout/NodeLoader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/scene/Node.h"
#include "engine/widgets/Control.h"
#include "engine/widgets/MenuItem.h"

namespace tern {

namespace {

// Counts levels below the top file: sixteen nested levels are read and a seventeenth is refused.
constexpr int kMaxNestedFiles = 16;
// What one read may make, its nested files included: a few small files that each nest the next
// several times would otherwise multiply beyond any screen.
constexpr size_t kMaxNodes = 20000;
// Counts attempts, so a nested read that fails has still used one. The 257th is refused.
constexpr size_t kMaxNestedReads = 256;
// Far above any layout a designer makes; a larger file is refused before it is read.
constexpr size_t kMaxLayoutBytes = size_t{32} << 20;

using namespace texts::layout;

// Keeps the owner of a read visible through LayoutReader::owner() while the read runs.
class OwnerScope {
  public:
    // Works as a stack, since a nested read pushes its own owner on top. A null owner is pushed as
    // well, so the outer owner does not show through.
    OwnerScope(std::vector<Object*>& owners, Object* owner) : owners_(owners) {
        owners_.push_back(owner);
    }
    // Runs on every way out of the read, including an exception, which keeps the stack matched to
    // the reads still running.
    ~OwnerScope() { owners_.pop_back(); }
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

  private:
    std::vector<Object*>& owners_;
};

// The file as it is read, so that other spellings of one file ("./a", ".//a") compare equal.
std::string resolvedPath(const std::string& file) {
    // The normalising works on the text of the path alone, turning "/x/a/../b" into "/x/b"; it
    // does not follow links.
    std::string path = FileUtils::shared()->fullPathForFilename(file);
    return std::filesystem::path(path).lexically_normal().string();
}

// A count that one read may spend up to its limit; the first refusal is reported, once.
struct Budget {
    size_t limit;
    const char* fault;  // takes the limit
    size_t spent = 0;
    bool reported = false;
};

// Passed by reference to nested builds, so a node in a nested file spends from the same 20000 as
// one in the top file.
struct ReadBudgets {
    Budget nodes{kMaxNodes, kTooManyNodes};
    Budget nestedReads{kMaxNestedReads, kTooManyNestedReads};
};

// An empty class name is shown as a pair of quotes, so that the error line still has something in
// its place.
std::string classNameForText(const NodeDescription& description) {
    return description.className.empty() ? "\"\"" : quoteForLog(description.className);
}

}  // namespace

// The read of one document: makes its nodes, hands them to the owner's roles, reads its nested
// files and fills its animation manager.
class LayoutBuild : public PropertyContext {
  public:
    // Takes the list of files by value, so each build extends its own copy. Two sibling nodes may
    // therefore nest the same file; only a file that is still being read further out is refused.
    LayoutBuild(LayoutReader& reader, LayoutReport report, Object* owner,
                std::vector<std::string> files, ReadBudgets& budgets)
        : reader_(reader),
          report_(std::move(report)),
          owner_(owner),
          files_(std::move(files)),
          budgets_(budgets) {
        // Uses the member report_, because the parameter of nearly the same name has already been
        // moved from.
        files_.push_back(resolvedPath(report_.file()));
    }

    Retained<Node> readFile() {
        std::optional<std::string> text;
        // An empty name never reaches the file system and is reported like a file that cannot be
        // read.
        if (!report_.file().empty()) {
            text = FileUtils::shared()->readFile(report_.file(), kMaxLayoutBytes);
        }
        if (!text) {
            report_.cannotRead();
            return {};
        }
        return readText(*text);
    }

    Retained<Node> readText(const std::string& text) {
        auto document = parseLayoutDocument(text, report_);
        if (!document) return {};

        // Must exist before build runs, which hands it the root node and the tracks.
        manager_ = LayoutAnimationManager::create();
        for (const SequenceSpec& sequence : document->sequences) {
            manager_->addSequence(sequence);
            if (sequence.autoPlay) manager_->setAutoPlaySequenceName(sequence.name);
        }

        // Stays in force until this method returns, so the owner is visible to node creation,
        // setters, listeners and the start of the animation.
        OwnerScope scope(reader_.owners_, owner_.get());
        Retained<Node> root = build(document->root, nullptr, true);
        if (!root) return {};
        // Each file's root carries the manager of its own file, nested files included.
        root->setUserObject(manager_);
        // Started only now, when the tree is complete and all its tracks are known. A nested file
        // gets here first, before the file around it is finished.
        if (!manager_->autoPlaySequenceName().empty())
            manager_->runAnimationsForSequenceNamed(manager_->autoPlaySequenceName());
        return root;
    }

    LayoutAnimationManager* animationManager() const { return manager_; }

    LayoutReader* reader() const override { return &reader_; }

    // Names the node in current_, so a setter can report a problem without knowing which node it
    // works on. Before the first node the name is empty.
    void notice(const std::string& what) const override {
        report_.notice(current_ ? current_->describe() : std::string(), what);
    }

  private:
    // Returns the finished node without attaching it; the caller adds it to its parent. Whoever
    // finds a fault writes its line, so an empty result needs no further report.
    Retained<Node> build(const NodeDescription& description, Node* parent, bool isRoot) {
        current_ = &description;
        auto fault = [&](const std::string& what) {
            report_.node(description.describe(), what, isRoot);
            return Retained<Node>();
        };
        // Comes before all other checks, so refused nodes count towards the limit as well.
        if (!spend(budgets_.nodes, description, isRoot)) return {};

        NodeLoader* loader = reader_.library()->nodeLoader(description.className);
        if (!loader)
            return fault(format(kUnknownClass, quoteForLog(description.className).c_str()));

        // Every property is checked before the node exists, so a refused node has touched
        // nothing.
        const PropertyTable& table = loader->properties();
        std::vector<std::pair<const PropertyTable::Entry*, PropertyValue>> values;
        for (const NodeProperty& property : description.properties) {
            const PropertyTable::Entry* entry = table.find(property.name);
            if (!entry)
                return fault(format(kUnknownProperty, quoteForLog(property.name).c_str(),
                                    classNameForText(description).c_str()));
            PropertyValue value;
            if (!convertLayoutValue(property.value, entry->type, value, &entry->choices))
                return fault(format(kWrongType, property.name.c_str(),
                                    expectationFor(entry->type, &entry->choices).c_str()));
            values.emplace_back(entry, std::move(value));
        }

        Retained<Node> node = loader->createNode(parent, &reader_);
        if (!node) return fault(format(kNoNode, quoteForLog(description.className).c_str()));
        auto* item = dynamic_cast<MenuItem*>(node.get());
        auto* control = dynamic_cast<Control*>(node.get());
        // Both checks stand before the setters, and they guarantee that item and control are not
        // null when the bindings below use them.
        if (description.tap && !item) return fault(kTapNeedsMenuItem);
        if (!description.controls.empty() && !control) return fault(kControlNeedsControl);

        for (const auto& [entry, value] : values) {
            // A setter answers false when the node the loader made is not of the kind the property
            // needs. Earlier setters have then run, but the node is dropped as a whole.
            if (!entry->setter(*node, value, *this))
                return fault(format(kNotOfKind, quoteForLog(description.className).c_str(),
                                    entry->name.c_str()));
        }
        // Follows the setters because readNested takes the file name from the node. If the nested
        // read fails, this node is refused too.
        if (auto* fileNode = dynamic_cast<LayoutFileNode*>(node.get())) {
            if (!readNested(*fileNode, description, isRoot)) return {};
            current_ = &description;
        }

        // From here on the node is accepted.
        if (isRoot) {
            // Set before any binding or child is handled, since targetOf hands out root_ for
            // bindings aimed at the root.
            root_ = node;
            manager_->setRootNode(node);
        }
        // Tracks are added only for accepted nodes, so the manager gets none for a node refused
        // above.
        for (const AnimationTrack& track : description.tracks) manager_->addTrack(node, track);
        deliverCustomProperties(description, node);
        if (description.tap) {
            bindSelector(description.tap->selector, description.tap->target,
                         &LayoutSelectorResolver::resolveMenuItemSelector,
                         [item](Object* target, MenuItemAction action) {
                             item->setTarget(target, std::move(action));
                         });
        }
        // The action below may capture binding by reference because bindSelector calls it before
        // returning.
        for (const ControlBinding& binding : description.controls) {
            bindSelector(binding.selector, binding.target,
                         &LayoutSelectorResolver::resolveControlSelector,
                         [control, &binding](Object* target, ControlAction action) {
                             control->addTargetWithActionForControlEvents(target, std::move(action),
                                                                          binding.events);
                         });
        }

        for (const NodeDescription& childSpec : description.children) {
            // The child is complete, with its own listeners told, before it joins this node. A
            // refused child is skipped and its siblings are still built.
            if (Retained<Node> child = build(childSpec, node, false)) node->addChild(child);
        }
        // Building the children has moved current_ on, so it is put back for notices that concern
        // this node.
        current_ = &description;
        if (description.member) assignMember(*description.member, node);

        // The node itself, the owner and the reader's listener, each told once.
        auto* own = dynamic_cast<LayoutNodeLoadedListener*>(node.get());
        // All three are compared as listener pointers, so an object that serves in two of these
        // parts is recognised and told once.
        auto* owner = dynamic_cast<LayoutNodeLoadedListener*>(owner_.get());
        LayoutNodeLoadedListener* readers = reader_.nodeLoadedListener();
        if (own) own->nodeLoaded(node, loader);
        if (owner && owner != own) owner->nodeLoaded(node, loader);
        if (readers && readers != own && readers != owner) readers->nodeLoaded(node, loader);
        return node;
    }

    // The refusals that cost nothing come first, so they neither spend the nested-read budget nor
    // make a new owner.
    bool readNested(LayoutFileNode& node, const NodeDescription& description, bool isRoot) {
        const std::string& file = node.file();
        if (file.empty()) {
            report_.node(description.describe(), kNoNestedFile, isRoot);
            return false;
        }
        // If a nests b and b nests "./a", the list holds a and b when b is built, and the resolved
        // path of "./a" matches the first.
        if (std::find(files_.begin(), files_.end(), resolvedPath(file)) != files_.end()) {
            report_.node(description.describe(), format(kNestsItself, quoteForLog(file).c_str()),
                         isRoot);
            return false;
        }
        // The list includes the top file, so its size is one more than the current nesting level;
        // at level sixteen it is 17 and nothing deeper is read.
        if (files_.size() > kMaxNestedFiles) {
            report_.node(description.describe(), format(kNestedTooDeep, kMaxNestedFiles), isRoot);
            return false;
        }
        if (!spend(budgets_.nestedReads, description, isRoot)) return false;

        // The nested file shares this read's owner unless that owner is a script owner. Then adopt
        // takes over the single reference createNewOwner gives, without adding another, and null
        // means no owner.
        Retained<Object> owner = owner_;
        auto* scriptOwner = dynamic_cast<LayoutScriptOwner*>(owner_.get());
        if (scriptOwner) owner = Retained<Object>::adopt(scriptOwner->createNewOwner());

        // The nested read reports its own faults, naming where it is nested.
        LayoutBuild nested(reader_, LayoutReport(file, report_.nestingAt(description.describe())),
                           owner, files_, budgets_);
        Retained<Node> root = nested.readFile();
        if (!root) return false;
        node.setFileRoot(root);
        // Only a new owner is stored in the node, because nothing else would hold it once this
        // method returns. A shared owner is not held by the node.
        if (scriptOwner) node.setOwner(owner);
        return true;
    }

    // False once the read has spent the budget; only the first refusal writes a line, since
    // the nodes after it fail for the same reason.
    bool spend(Budget& budget, const NodeDescription& description, bool isRoot) {
        if (budget.spent < budget.limit) {
            ++budget.spent;
            return true;
        }
        if (!budget.reported) {
            budget.reported = true;
            report_.node(description.describe(), format(budget.fault, budget.limit), isRoot);
        }
        return false;
    }

    // Offers each property to the node itself, then the owner, then the reader's assigner, and
    // stops at the first that answers true. A property nobody takes passes without a notice.
    void deliverCustomProperties(const NodeDescription& description, Node* node) {
        auto* own = dynamic_cast<LayoutMemberAssigner*>(node);
        auto* owner = dynamic_cast<LayoutMemberAssigner*>(owner_.get());
        for (const auto& [name, value] : description.customProperties) {
            bool handled = own && own->assignCustomProperty(node, name, value);
            if (!handled && owner) handled = owner->assignCustomProperty(node, name, value);
            if (!handled && reader_.memberAssigner())
                reader_.memberAssigner()->assignCustomProperty(node, name, value);
        }
    }

    // May be null when the read has no owner. The casts in the callers then give null too, and
    // only the reader's own resolver or assigner is asked.
    Object* targetOf(BindingTarget target) const {
        return target == BindingTarget::Owner ? owner_.get() : root_;
    }

    // Resolves the selector through the target, then the reader's resolver, and hands the action
    // to `attach`; a selector nobody resolves is noticed and left unbound.
    template <typename Action, typename Attach>
    void bindSelector(const std::string& selector, BindingTarget which,
                      Action (LayoutSelectorResolver::*resolve)(Object*, const std::string&),
                      Attach attach) {
        Object* target = targetOf(which);
        Action action;
        if (auto* resolver = dynamic_cast<LayoutSelectorResolver*>(target))
            action = (resolver->*resolve)(target, selector);
        // An empty function counts as unresolved, so a resolver that does not know the selector
        // passes it on to the next.
        if (!action && reader_.selectorResolver())
            action = (reader_.selectorResolver()->*resolve)(target, selector);
        if (!action) {
            notice(format(kUnresolvedSelector, quoteForLog(selector).c_str()));
            return;
        }
        attach(target, std::move(action));
    }

    // Asks the target first and then the reader's assigner. Unlike an unresolved selector, a
    // member that nobody takes is not noticed.
    void assignMember(const MemberBinding& member, Node* node) {
        Object* target = targetOf(member.target);
        bool handled = false;
        if (auto* assigner = dynamic_cast<LayoutMemberAssigner*>(target))
            handled = assigner->assignMember(target, member.name, node);
        if (!handled && reader_.memberAssigner())
            reader_.memberAssigner()->assignMember(target, member.name, node);
    }

    LayoutReader& reader_;
    LayoutReport report_;
    Retained<Object> owner_;
    std::vector<std::string> files_;  // resolved paths being read, outermost first, this one last
    ReadBudgets& budgets_;            // of the top-level read
    Retained<LayoutAnimationManager> manager_;
    Node* root_ = nullptr;  // held by the caller of build
    // Points into the document that is local to readText, so it is valid only while that method
    // runs.
    const NodeDescription* current_ = nullptr;
};

LayoutReader* LayoutReader::create(NodeLoaderLibrary* library, LayoutMemberAssigner* assigner,
                                   LayoutSelectorResolver* resolver,
                                   LayoutNodeLoadedListener* listener) {
    auto* reader = new LayoutReader(library, assigner, resolver, listener);
    reader->autorelease();
    return reader;
}

// A null library selects the shared one. The other three may be null and are then passed over
// during a read.
LayoutReader::LayoutReader(NodeLoaderLibrary* library, LayoutMemberAssigner* assigner,
                           LayoutSelectorResolver* resolver, LayoutNodeLoadedListener* listener)
    : library_(library ? library : NodeLoaderLibrary::shared()),
      assigner_(assigner),
      resolver_(resolver),
      listener_(listener) {}

Node* LayoutReader::readNodeGraphFromFile(const std::string& file, Object* owner) {
    // Keeps the reader alive through the read, since it may be merely autoreleased and the read
    // calls into owners and listeners that could release it.
    Retained<LayoutReader> self(this);
    ReadBudgets budgets;
    LayoutBuild build(*this, LayoutReport(file), owner, {}, budgets);
    Retained<Node> root = build.readFile();
    // Replaced only on success, so after a failed read the manager of the last successful one
    // remains.
    if (root) animationManager_ = build.animationManager();
    return root;
}

// The file name is not opened here. It names the document in reports and takes part in the test
// for files that nest themselves.
Node* LayoutReader::readNodeGraphFromText(const std::string& text, const std::string& file,
                                          Object* owner) {
    Retained<LayoutReader> self(this);
    ReadBudgets budgets;
    LayoutBuild build(*this, LayoutReport(file), owner, {}, budgets);
    Retained<Node> root = build.readText(text);
    if (root) animationManager_ = build.animationManager();
    return root;
}

}  // namespace tern
