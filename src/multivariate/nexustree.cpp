/*
 * Writes the trees of the two tree windows as Newick text and wraps that text in a Nexus trees
 * block. Both recursions append to one string from left to right, each node its name or bracketed
 * children first and then a colon and its branch length, so the text comes out in a single walk.
 */
#include "multivariate/nexustree.h"

#include <cmath>

#include "platform/numformat.h"

std::string nexuslength(double x) {
    // An infinite or undefined length would put a word where a reader of the file expects a
    // number.
    if (x == 0 || !std::isfinite(x))
        return "0";
    std::string out;
    // Fixed notation from exponent -5 (0.00001) up to 4 integer digits.
    appendgeneral(out, x, 4, '.', -5, 2);
    return out;
}

std::string nexusname(const std::string &name) {
    bool quote = false;
    for (const char c : name)
        switch (c) {
        case ' ':
        case '\t':
        case '\'':
        case '(':
        case ')':
        case '[':
        case ']':
        case ',':
        case ';':
        case ':':
        case '=':
            quote = true;
            break;
        default:
            break;
        }
    if (!quote)
        return name;
    std::string out = "'";
    for (const char c : name) {
        out += c;
        // O'Neil comes out as 'O''Neil', the doubled quote telling a reader that the name goes on.
        if (c == '\'')
            out += '\'';
    }
    out += '\'';
    return out;
}

std::string nexustreefile(const std::string &newick) {
    return "#NEXUS\r\nbegin trees;\r\n\r\nutree ZORV_cluster=\r\n" + newick + ";\r\n\r\nend;\r\n";
}

namespace {

void clusternode(std::string &out, const Tnode &node, double parentlevel, int32_t completed) {
    if (node.isleaf()) {
        out += nexusname(node.name);
    } else {
        out += '(';
        clusternode(out, *node.left, node.level, completed);
        out += ',';
        clusternode(out, *node.right, node.level, completed);
        out += ')';
        if (completed > 0)
            out += std::to_string(bootpercent(node.numrep, completed));
    }
    out += ':';
    // The root is called with its own level as parentlevel, so its length is 0; a node at level 7
    // under one at level 4 gets 3.
    out += nexuslength(node.level - parentlevel);
}

void njnode(std::string &out, const Tnjnode &node, double length) {
    if (node.isleaf()) {
        out += nexusname(node.name);
    } else {
        out += '(';
        njnode(out, *node.left, node.lbranchlength);
        out += ',';
        njnode(out, *node.right, node.rbranchlength);
        out += ')';
    }
    out += ':';
    out += nexuslength(length);
}

} // namespace

std::string clusternewick(const Tnode &root, int32_t completed) {
    std::string out;
    clusternode(out, root, root.level, completed);
    return out;
}

std::string njnewick(const Tnjnode &root) {
    std::string out;
    njnode(out, root, 0);
    return out;
}
