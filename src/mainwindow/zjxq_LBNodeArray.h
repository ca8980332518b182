#pragma once
// An ordered list of tree nodes, positions counted from 1: the base of the photo list.
#include "mainwindow/zjxq_LBNode.h"

class zjxq_LBNodeArray : public fw::TreeNodeList<zjxq_LBNode> {};
