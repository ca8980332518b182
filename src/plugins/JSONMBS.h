#pragma once
// The JSON plug-in's node tree. The object made from a text stands for the text's outer
// value; ChildNode of an object is its first key/value pair (in the order of the text),
// of a pair its value, of an array its first element; NextNode is the next pair of the
// same object or the next element of the same array; both give nil where there is none.
// Text of a pair is its key, of a value the value as text: a string without its quotes
// (escapes decoded), a number, true, false or null as written. A text that is not JSON
// gives a tree without children.
#include <QString>
#include <memory>

class JSONMBS;
using JSONMBSPtr = std::shared_ptr<JSONMBS>;

class JSONMBS {
public:
    explicit JSONMBS(const QString& text);

    JSONMBSPtr ChildNode() const;
    JSONMBSPtr NextNode() const;
    QString Text() const;

private:
    struct Document;
    struct Place;
    JSONMBS(std::shared_ptr<const Document> document, std::shared_ptr<const Place> place);

    std::shared_ptr<const Document> document_; // keeps the nodes below alive
    std::shared_ptr<const Place> place_;
};
