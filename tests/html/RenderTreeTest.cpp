/*
 * Builds node trees that name picture files on disk and checks that freeing the tree removes those
 * files. The files are written first, then the tree goes either through the free function or
 * through its owning pointer, and the disk is checked afterwards. Missing files, null trees and
 * the clearing of the cell grids are covered as well.
 */
#include "html/RenderTree.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/ZvoMetafile.h"

namespace zvox {
namespace {

// Returns void because ASSERT_TRUE needs it; a failed open ends this helper but not the calling
// test.
void writeFile(const QString& name) {
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("EMF");
}

// A root with two children; the second child and a grandchild have spilled their pictures.
std::unique_ptr<TPRNTrode> spilledTree(const QString& dir, QStringList& files) {
  auto root = std::make_unique<TPRNTrode>();
  root->rootTrode = root.get();
  for (int i = 0; i < 2; ++i) {
    auto child = std::make_unique<TPRNTrode>();
    child->matherTrode = root.get();
    child->rootTrode = root.get();
    root->Childs.push_back(std::move(child));
  }
  root->Childs.push_back(nullptr);  // a child whose building failed
  auto grandchild = std::make_unique<TPRNTrode>();
  grandchild->strBuffMetaFilename = dir + "/zvoTask2001";
  root->Childs[1]->strBuffMetaFilename = dir + "/zvoTask2000";
  // BreakChilds gets a plain pointer while Childs takes ownership, so the pointer must be read
  // before the move empties it.
  root->Childs[1]->BreakChilds.push_back(grandchild.get());
  root->Childs[1]->Childs.push_back(std::move(grandchild));
  files = {dir + "/zvoTask2000", dir + "/zvoTask2001"};
  for (const QString& f : files) writeFile(f);
  return root;
}

TEST(RenderTreeTest, FreeingATreeDeletesEverySpillFileAndLeavesTheReferenceNull) {
  QTemporaryDir dir;
  QStringList files;
  auto root = spilledTree(dir.path(), files);
  writeFile(dir.path() + "/zvoTask1999");  // a file no node names stays
  FreeTrode(root);
  EXPECT_EQ(root, nullptr);
  for (const QString& f : files) EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
  EXPECT_TRUE(QFile::exists(dir.path() + "/zvoTask1999"));
  FreeTrode(root);  // nothing for null
}

TEST(RenderTreeTest, FreeingAnItemsTreesDeletesTheirFiles) {
  QTemporaryDir dir;
  QStringList files;
  TWEBFormData data;
  data.MainTrode = spilledTree(dir.path(), files);
  data.blExistData = true;
  // No call to FreeTrode here: destroying the nodes must be enough to delete their files.
  data.MainTrode.reset();
  for (const QString& f : files) EXPECT_FALSE(QFile::exists(f));
}

TEST(RenderTreeTest, AMissingSpillFileOrAMetafileInMemoryFreesQuietly) {
  auto node = std::make_unique<TPRNTrode>();
  node->strBuffMetaFilename = "/nonexistent/zvo/2000";
  node->ndTrodeMetafile = std::make_unique<TZvoMetafile>();
  node->ndTrodeBitMap = std::make_unique<QImage>(4, 4, QImage::Format_RGB32);
  FreeTrode(node);
  EXPECT_EQ(node, nullptr);
}

TEST(RenderTreeTest, FreeTrodeCellsEmptiesBothGrids) {
  // The root lives on the stack, so just its grids may be released, not the node itself.
  TPRNTrode root;
  root.TBCells.resize(2);
  root.TBCells[0].resize(3);
  root.fullTdCells.resize(2);
  FreeTrodeCells(&root);
  EXPECT_TRUE(root.TBCells.empty());
  EXPECT_TRUE(root.fullTdCells.empty());
  FreeTrodeCells(nullptr);
}

}  // namespace
}  // namespace zvox
