#pragma once
// One entry of the site tree, a folder or a site, which is also the site record: the
// saved connection settings of one site. The record is held as typed (the password in
// clear text; it is scrambled only in the sites file); the node trims and checks nothing.
#include "framework/TreeNode.h"

class xq_LBNode;
using xq_LBNodePtr = std::shared_ptr<xq_LBNode>;

class xq_LBNode : public fw::TreeNode<xq_LBNode> {
public:
    // The site record. A folder carries it too.
    QString baseUrl;     // host name (FTP) or address of the gallery
    QString Mdp;         // password
    int TypeSite = 0;    // 0 the gallery's web service, 1 FTP
    QString Identifiant; // login
    QString Commentaire;
    QString Directory; // remote folder
    QString Port;      // decimal text
};

// An ordered list of site tree nodes, positions from 1.
class xq_LBNodeArray : public fw::TreeNodeList<xq_LBNode> {};

// A new node with a name, a folder or a site.
xq_LBNodePtr NewSiteNode(const QString& name, bool folder);
